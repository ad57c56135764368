#pragma once
// UTF-16LE text as the mouse's memory and the product's files hold it, to and from the UTF-8
// the program uses inside.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::texts {

// Whether text is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);
// The text up to the first 0 character (or the end); unpaired surrogates become U+FFFD.
std::string utf8FromUtf16Le(std::span<const std::uint8_t> bytes);
// At most maxUnits UTF-16 units, never splitting a surrogate pair; invalid UTF-8 becomes U+FFFD.
std::vector<std::uint8_t> utf16LeFromUtf8(std::string_view text, std::size_t maxUnits);

}  // namespace tq58n::texts
