/*
 * Tests the argument parsers. parseNumber takes decimal or 0x/0X hex within an inclusive range and
 * gives nullopt for anything else. parseButton takes a name, button<N> or a bare index, for
 * buttons 0 to 15 only.
 */
#include "cli/parse.h"

#include <gtest/gtest.h>

namespace tq58n::cli {
namespace {

TEST(ParseNumber, AcceptsDecimalAndHexWithinRange) {
    struct Case {
        const char* text;
        std::int64_t min, max;
        std::optional<std::int64_t> expected;
    };
    // Empty text, a bare 0x, a minus sign, a leading blank, trailing letters and a value beyond 64
    // bits all give nullopt, as do values outside min and max.
    const Case cases[] = {
        {"0", 0, 255, 0},
        {"255", 0, 255, 255},
        {"0x12", 0, 255, 0x12},
        {"0XfF", 0, 255, 255},
        {"256", 0, 255, {}},
        {"-1", 0, 255, {}},
        {"0x", 0, 255, {}},
        {"", 0, 255, {}},
        {"12a", 0, 255, {}},
        {" 1", 0, 255, {}},
        {"0xffffff", 0, 0xFFFFFF, 0xFFFFFF},
        {"99999999999999999999", 0, 255, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNumber(c.text, c.min, c.max), c.expected) << c.text;
    }
}

TEST(ParseButton, NamesIndicesAndButtonN) {
    EXPECT_EQ(parseButton("left"), 0);
    EXPECT_EQ(parseButton("Side1"), 4);
    EXPECT_EQ(parseButton("tilt-right"), 6);
    EXPECT_EQ(parseButton("g3"), 8);
    EXPECT_EQ(parseButton("scroll-down"), 15);
    EXPECT_EQ(parseButton("button7"), 7);
    EXPECT_EQ(parseButton("11"), 11);
    EXPECT_EQ(parseButton("0x0f"), 15);
    EXPECT_EQ(parseButton("button16"), std::nullopt);
    EXPECT_EQ(parseButton("16"), std::nullopt);
    EXPECT_EQ(parseButton("middle"), std::nullopt);
    EXPECT_EQ(parseButton(""), std::nullopt);
}

TEST(ParseButton, ArgumentNamesRoundTrip) {
    // Every index from 0 to 15 comes back unchanged through buttonArgumentName and then
    // parseButton; index 7 has no name and is written as button7.
    for (int button = 0; button < 16; ++button) {
        EXPECT_EQ(parseButton(buttonArgumentName(button)), button) << button;
    }
    EXPECT_EQ(buttonArgumentName(7), "button7");
    EXPECT_EQ(buttonArgumentName(9), "g1");
}

}  // namespace
}  // namespace tq58n::cli
