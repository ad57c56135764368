/*
 * Turns HID usages into display names from four sources: a fixed keyboard table, the translated
 * consumer-key table in TextTables, a fixed English consumer list for macro steps, and the
 * modifier prefixes that KeyComboText puts in front of a key. Each lookup is a linear scan that
 * returns the first match, so table order rather than usage value settles any overlap. A miss
 * gives an empty string, except in macroConsumerName, which gives "Unknown".
 */
#include "functions/key_vocabulary.h"

#include <array>

namespace tq58n::functions {
namespace {

// Not sorted by usage (the last three entries follow 231), so every lookup walks it from the
// start; keyNameTable hands out this same order.
constexpr std::array<KeyNameEntry, 114> kKeyNames{{
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "Enter"},
    {41, "Esc"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "-"},
    {46, "^"},
    {47, "@"},
    {48, "["},
    {49, "]"},
    {50, "#"},
    {51, ";"},
    {52, ":"},
    {53, "半角/全角"},
    {54, ","},
    {55, "."},
    {56, "/"},
    {57, "Caps Lock"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "PrintScreen"},
    {71, "Scroll Lock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "PageUp"},
    {76, "Delete"},
    {77, "End"},
    {78, "PageDown"},
    {79, "→"},
    {80, "←"},
    {81, "↓"},
    {82, "↑"},
    {83, "Num Lock"},
    {84, "Keypad /"},
    {85, "Keypad *"},
    {86, "Keypad -"},
    {87, "Keypad +"},
    {88, "Keypad Enter"},
    {89, "Keypad 1"},
    {90, "Keypad 2"},
    {91, "Keypad 3"},
    {92, "Keypad 4"},
    {93, "Keypad 5"},
    {94, "Keypad 6"},
    {95, "Keypad 7"},
    {96, "Keypad 8"},
    {97, "Keypad 9"},
    {98, "Keypad 0"},
    {99, "Keypad ."},
    {101, "Application"},
    {102, "Power"},
    {103, "Keypad ="},
    {138, "変換"},
    {139, "無変換"},
    {144, "한/잉"},
    {145, "한자"},
    {224, "Left Control"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Left Win"},
    {228, "Right Control"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {231, "Right Win"},
    {136, "カタカナ\nひらがな"},
    {135, "∖"},
    {137, "\\"},
}};

struct FixedConsumerName {
    int usage;
    std::string_view name;
};

// Usages here go above 0xFF, hence int; these names stay English whatever the translated consumer
// table says.
constexpr std::array<FixedConsumerName, 21> kMacroConsumerNames{{
    {0xB0, "Play"},     {0xB1, "Pause"},           {0xB3, "Fast Forward"},
    {0xB4, "Rewind"},   {0xB5, "Scan Next Track"}, {0xB6, "Scan Previous Track"},
    {0xB7, "Stop"},     {0xCD, "Play/Pause"},      {0xE2, "Mute"},
    {0xE9, "Volume +"}, {0xEA, "Volume -"},        {0x183, "Media Player"},
    {0x18A, "E-Mail"},  {0x192, "Calculator"},     {0x194, "My Computer"},
    {0x221, "Search"},  {0x223, "WWW Home"},       {0x224, "Back"},
    {0x225, "Forward"}, {0x227, "Refresh"},        {0x22A, "Bookmarks"},
}};

struct Prefix {
    std::uint8_t mask;
    std::string_view text;
};
// Each mask holds a left and a right bit, so either key of a kind selects the prefix, and the
// prefixes always come out in this order, Ctrl before Shift before Alt before Win.
constexpr std::array<Prefix, 4> kPrefixes{{{modifier::kCtrl, "Ctrl + "},
                                           {modifier::kShift, "Shift + "},
                                           {modifier::kAlt, "Alt + "},
                                           {modifier::kWin, "Win + "}}};

}  // namespace

std::span<const KeyNameEntry> keyNameTable() {
    return kKeyNames;
}

std::string KeyName(int usage) {
    for (const auto& entry : kKeyNames) {
        if (entry.usage == usage) return std::string(entry.name);
    }
    return {};
}

std::string ConsumerName(const texts::TextTables& texts, int usage) {
    for (const auto& entry : texts.consumerKeys) {
        // Entries after the end marker are never consulted, even if the table holds more.
        if (entry.usage == texts::ConsumerKey::kTableEnd) break;
        if (entry.usage == usage) return entry.name;
    }
    return {};
}

std::string_view macroConsumerName(int usage) {
    for (const auto& entry : kMacroConsumerNames) {
        if (entry.usage == usage) return entry.name;
    }
    return "Unknown";
}

std::string KeyComboText(int usage, std::uint8_t modifiers) {
    std::string text;
    // Modifiers 0x02 with usage 4 give "Shift + A"; modifiers 0 give just the key name.
    for (const auto& prefix : kPrefixes) {
        if ((modifiers & prefix.mask) != 0) text += prefix.text;
    }
    const std::string name = KeyName(usage);
    // Drops the final " + " (three characters), so modifiers 0x11 with usage 0 give "Ctrl"; with
    // no modifiers and no name the result is empty.
    if (name.empty() && text.ends_with("+ ")) text.resize(text.size() - 3);
    return text + name;
}

}  // namespace tq58n::functions
