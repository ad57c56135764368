/*
 * Builds the favorite offer for a macro tree row: either a library function row backed by a macro
 * file, or a used mouse slot. The menu text is formatted from a message-table entry with the
 * macro's name.
 */
#include "ui/state/favorite_copy.h"

#include "macro/text_format.h"

namespace tq58n::ui {

std::optional<FavoriteOffer> favoriteOffer(const texts::TextTables& texts, const TreeRow& row,
                                           const config::MacroSlotTable* slots) {
    FavoriteOffer offer;
    // Paths beginning with "@_INTERNAL_" offer nothing; rfind at position 0 tests only the prefix.
    if (row.kind == TreeRowKind::Function && !row.path.empty() &&
        row.path.rfind("@_INTERNAL_", 0) != 0) {
        offer.source = FavoriteSource::LibraryMacroFile;
        offer.name = row.text;
    } else if (row.kind == TreeRowKind::MouseSlot && slots != nullptr && row.slot >= 0 &&
               static_cast<std::size_t>(row.slot) < slots->size() &&
               (*slots)[static_cast<std::size_t>(row.slot)].used()) {
        offer.source = FavoriteSource::MouseSlot;
        offer.name = (*slots)[static_cast<std::size_t>(row.slot)].name;
    } else {
        return std::nullopt;
    }
    offer.menuText = macro::formatText(texts.msgStr[13], {offer.name});
    return offer;
}

}  // namespace tq58n::ui
