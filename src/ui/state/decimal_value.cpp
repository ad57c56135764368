/*
 * Parses optional blanks, an optional sign and decimal digits into an int, clamping the magnitude
 * so the result always fits.
 */
#include "ui/state/decimal_value.h"

#include <limits>

namespace tq58n::ui {

int decimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // One past the int maximum, so "-2147483648" reads exactly while "2147483648" or more reads as
    // 2147483647.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at every digit keeps value * 10 far inside the long long range.
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(value == kLimit ? kLimit - 1 : value);
}

}  // namespace tq58n::ui
