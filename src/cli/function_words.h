#pragma once
// The FUNCTION words of `tq58nctl button`, turned into the assignment the button settings
// dialog would commit: "key ctrl+shift+a", "media mute", "dpi-firekey 800 800", "raw 5 1 4 0",
// "macro 3 loop".

#include <array>
#include <optional>
#include <string>
#include <string_view>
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

// The FUNCTION words, each with the words that may follow it when they are a fixed set (for
// shell completion). Kept beside parseFunctionWords; its tests check that the two agree.
struct FunctionWordForm {
    std::string_view word;
    std::string_view next;  // space-separated; empty when a number, key or name follows, or nothing
};
inline constexpr auto kFunctionWordForms = std::to_array<FunctionWordForm>({
    {"default", ""},
    {"none", ""},
    {"mouse", "left right middle back forward"},
    {"scroll", "up down"},
    {"tilt", "left right"},
    {"key", ""},
    {"media", ""},
    {"dpi", "up down loop adjust"},
    {"dpi-firekey", ""},
    {"lock-x", ""},
    {"lock-y", ""},
    {"profile-switch", ""},
    {"launch", ""},
    {"macro", ""},
    {"raw", ""},
});
inline constexpr std::string_view kMacroModeWords = "once loop firekey";

// The words a shell can offer for keys, modifiers and media keys: every name parseKeyUsage and
// the media word take that can be typed as one plain word ("caps-lock", "keypad-1", "volume+").
std::vector<std::string> keyWords();
std::vector<std::string> modifierWords();
std::vector<std::string> mediaWords(const texts::TextTables& texts);

}  // namespace tq58n::cli
