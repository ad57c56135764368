#pragma once
// A reference to one entry of the text tables, so that tables of controls can name their
// captions before the language file is loaded.

#include <string>

#include "texts/text_tables.h"

namespace tq58n::ui {

enum class TextFamily { None, ButtonStr, ButtonTipStr, MsgStr, TypeStr, AdjustLiftStr };

struct TextRef {
    TextFamily family = TextFamily::None;
    int index = 0;
    friend constexpr bool operator==(const TextRef&, const TextRef&) = default;
};

// The entry's text; empty for TextFamily::None or an index outside the family.
std::string textOf(const texts::TextTables& texts, TextRef ref);

}  // namespace tq58n::ui
