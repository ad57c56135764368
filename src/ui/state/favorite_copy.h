#pragma once
// "Add "%s" to favorite...": a ready-made macro of a function library, or the macro in one of the
// mouse's slots, copied into the PC library under a name the user confirms.

#include <optional>
#include <string>

#include "config/macro_slots.h"
#include "texts/text_tables.h"
#include "ui/state/macro_tree.h"

namespace tq58n::ui {

enum class FavoriteSource { LibraryMacroFile, MouseSlot };

struct FavoriteOffer {
    FavoriteSource source = FavoriteSource::LibraryMacroFile;
    std::string name;  // the macro's name, offered as the copy's name
    std::string menuText;
};

// What the row offers; nothing for rows without a macro (plain functions, empty slots, the PC
// library's own entries, headings). `slots` is nothing without a mouse.
std::optional<FavoriteOffer> favoriteOffer(const texts::TextTables& texts, const TreeRow& row,
                                           const config::MacroSlotTable* slots);

}  // namespace tq58n::ui
