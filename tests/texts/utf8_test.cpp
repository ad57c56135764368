// Telling well-formed UTF-8 from bytes that only look like text.

#include <gtest/gtest.h>

#include "texts/utf16.h"

namespace tq58n::texts {
namespace {

TEST(Utf8, WellFormedTextIsToldApartFromBrokenBytes) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"Reload", true},
        {"Spiel f\xC3\xBCr \xE2\x82\xAC", true},  // two- and three-byte forms
        {"\xF0\x9F\x96\xB1", true},               // four bytes: U+1F5B1
        {"\xEF\xBF\xBD", true},                   // U+FFFD written on purpose
        {"Bad \xC3 name", false},                 // lead byte without its continuation
        {"\x80", false},                          // stray continuation byte
        {"\xC0\xAF", false},                      // overlong slash
        {"\xE0\x80\xAF", false},                  // overlong in three bytes
        {"\xED\xA0\x80", false},                  // a surrogate
        {"\xF4\x90\x80\x80", false},              // above U+10FFFF
        {"\xFF", false},
        {"end \xE2\x82", false},  // cut off by the end
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid) << text;
}

}  // namespace
}  // namespace tq58n::texts
