#pragma once
// The FUNCTION words of `tq58nctl button`, turned into the assignment the button settings
// dialog would commit: "key ctrl+shift+a", "media mute", "dpi-firekey 800 800", "raw 5 1 4 0",
// "macro 3 loop".

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "functions/button_assignment.h"
#include "texts/text_tables.h"

namespace tq58n::cli {

// "macro SLOT [once|loop|firekey]": the macro stored in a slot of the mouse, whose entry address
// only the loaded configuration knows. Without a mode the slot's own mode is taken.
struct MacroFunction {
    int slot = 0;
    std::optional<std::uint8_t> type;  // 8 once, 9 loop, 10 firekey
};

// The assignment, or one sentence saying what is wrong with the words.
using FunctionWordsResult = std::variant<functions::ButtonAssignment, MacroFunction, std::string>;

FunctionWordsResult parseFunctionWords(const std::vector<std::string>& words,
                                       const texts::TextTables& texts);

// A keyboard usage by the name the key carries ("a", "f5", "enter", "caps lock", "keypad 1",
// "←") or a number; -1 when unknown.
int parseKeyUsage(std::string_view name);

}  // namespace tq58n::cli
