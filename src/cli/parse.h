#pragma once
// Parsing of the command line's values: numbers in decimal or 0x hexadecimal, button names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq58n::cli {

// A whole number in decimal or with a 0x prefix, within [min, max]; nullopt otherwise.
std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t min, std::int64_t max);

// A button by index (0-15), by name (left, right, wheel, side2, side1, tilt-left, tilt-right,
// g3, g1, g2, scroll-up, scroll-down) or as buttonN.
std::optional<int> parseButton(std::string_view text);

// The name tq58nctl uses for a button index ("left", "button7").
std::string buttonArgumentName(int button);

}  // namespace tq58n::cli
