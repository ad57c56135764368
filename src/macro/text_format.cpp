/*
 * Copies the template character by character, consuming each recognised placeholder together with
 * the letter after it; a '%' that ends the template is copied as it is.
 */
#include "macro/text_format.h"

namespace tq58n::macro {

std::string formatText(std::string_view templ, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        const char c = templ[i];
        if (c != '%' || i + 1 >= templ.size()) {
            out += c;
            continue;
        }
        const char kind = templ[i + 1];
        if (kind == 'd' || kind == 's') {
            if (next < values.size()) out += values[next];
            // Counts even past the last value: with values a and b, "%d %s %d" gives "a b ".
            ++next;
            ++i;
        } else if (kind == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tq58n::macro
