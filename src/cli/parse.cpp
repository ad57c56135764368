/*
 * Reads numbers and button names from the command line. parseButton first matches the lower-cased
 * text against kButtonNames, then falls back to a bare index or "buttonN" through parseNumber.
 * buttonArgumentName goes the other way, giving a named index its name and every other index
 * "buttonN", which parseButton reads back.
 */
#include "cli/parse.h"

#include <array>
#include <charconv>

#include "device/discovery.h"

namespace tq58n::cli {

namespace {

// Argument names by button index; empty for the buttons the mouse leaves unnamed.
constexpr std::array<std::string_view, 16> kButtonNames = {
    "left", "right", "wheel", "side2", "side1", "tilt-left", "tilt-right", "",
    "g3",   "g1",    "g2",    "",      "",      "",          "scroll-up",  "scroll-down",
};

}  // namespace

std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    int base = 10;
    // A bare "0x" is not a prefix, because the text must be longer than two characters. It stays
    // decimal, from_chars stops at the 'x', and the end check rejects it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Only text consumed to its end counts, so "12a" fails. A value beyond the int64 range fails
    // through the error code.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<int> parseButton(std::string_view text) {
    const std::string name = device::toLowerAscii(text);
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        if (!kButtonNames[i].empty() && name == kButtonNames[i]) return static_cast<int>(i);
    }
    std::string_view digits = name;
    // "Button7" is lower-cased to "button7", leaving "7". A bare "button" leaves empty text, which
    // parseNumber rejects.
    if (digits.starts_with("button")) digits.remove_prefix(6);
    if (const auto index = parseNumber(digits, 0, 15)) return static_cast<int>(*index);
    return std::nullopt;
}

std::string buttonArgumentName(int button) {
    if (button >= 0 && button < static_cast<int>(kButtonNames.size()) &&
        !kButtonNames[button].empty()) {
        return std::string(kButtonNames[button]);
    }
    // Unnamed or out-of-range indexes fall through to here: 7 gives "button7".
    return "button" + std::to_string(button);
}

}  // namespace tq58n::cli
