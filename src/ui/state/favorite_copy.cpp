#include "ui/state/favorite_copy.h"

namespace tq58n::ui {

std::optional<FavoriteOffer> favoriteOffer(const texts::TextTables& texts, const TreeRow& row,
                                           const config::MacroSlotTable* slots) {
    FavoriteOffer offer;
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
    const std::string& format = texts.msgStr[13];
    const auto at = format.find("%s");
    offer.menuText = at == std::string::npos
                         ? format
                         : format.substr(0, at) + offer.name + format.substr(at + 2);
    return offer;
}

}  // namespace tq58n::ui
