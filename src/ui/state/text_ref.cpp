/*
 * Resolves a TextRef to its string by choosing the table for its family and reading the entry at
 * its index.
 */
#include "ui/state/text_ref.h"

namespace tq58n::ui {
namespace {

template <typename Table>
std::string entry(const Table& table, int index) {
    // A negative or past-the-end index gives an empty string instead of reading outside the table.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::string textOf(const texts::TextTables& texts, TextRef ref) {
    switch (ref.family) {
        case TextFamily::ButtonStr:
            return entry(texts.buttonStr, ref.index);
        case TextFamily::ButtonTipStr:
            return entry(texts.buttonTipStr, ref.index);
        case TextFamily::MsgStr:
            return entry(texts.msgStr, ref.index);
        case TextFamily::TypeStr:
            return entry(texts.typeStr, ref.index);
        case TextFamily::AdjustLiftStr:
            return entry(texts.adjustLiftStr, ref.index);
        // None, and any family not listed, gives an empty string.
        case TextFamily::None:
            break;
    }
    return {};
}

}  // namespace tq58n::ui
