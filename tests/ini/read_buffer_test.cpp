/*
 * cutToCharacters keeps at most a given number of UTF-8 characters, counts a multi-byte sequence
 * as one character and returns shorter text unchanged.
 */
#include "ini/read_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace tq58n::ini {
namespace {

std::string repeat(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Five "あ" (15 bytes) cut to 3 characters keep 9 bytes. "ab" plus four two-byte "é" keeps "ab" and
// one "é".
TEST(CutToCharactersTest, CountsCharactersNotBytes) {
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {repeat("あ", 5), repeat("あ", 3)},              // three bytes each, cut after three
        {"ab" + repeat("é", 4), "ab" + repeat("é", 1)},  // mixed widths
        {"abc", "abc"},
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cutToCharacters(c.value, 3), c.expected) << c.value;
}

}  // namespace
}  // namespace tq58n::ini
