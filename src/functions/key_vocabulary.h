#pragma once
// Names of keys by their HID usage: the keyboard page (a Japanese layout), the consumer page
// (media keys, translatable) and the modifier prefixes of key combinations.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "texts/text_tables.h"

namespace tq58n::functions {

struct KeyNameEntry {
    int usage;
    std::string_view name;
};

// The key-name table in its fixed order; lookups take the first match.
std::span<const KeyNameEntry> keyNameTable();

// Name of a keyboard usage, empty when the table has none.
std::string KeyName(int usage);
// Name of a consumer usage from the (translated) consumer-key table, empty when unlisted.
std::string ConsumerName(const texts::TextTables& texts, int usage);
// Fixed English consumer names used in macro step texts; "Unknown" for anything else.
std::string_view macroConsumerName(int usage);

// HID modifier byte bits: left and right keys of a kind share a prefix.
namespace modifier {
inline constexpr std::uint8_t kCtrl = 0x11;
inline constexpr std::uint8_t kShift = 0x22;
inline constexpr std::uint8_t kAlt = 0x44;
inline constexpr std::uint8_t kWin = 0x88;
}  // namespace modifier

// "Ctrl + Shift + A": the prefixes the modifier byte selects, then the key's name; without a
// key name the dangling " + " is cut ("Ctrl + Shift").
std::string KeyComboText(int usage, std::uint8_t modifiers);

}  // namespace tq58n::functions
