// Password rules and packing.

#include <gtest/gtest.h>

#include "firmware/isp_password.h"

namespace tq58n::firmware {
namespace {

TEST(IspPassword, RulesInTheirOrder) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"", "Password should be entered!!"},
        {"1234567", "Password should be 8 characters!!"},
        {"1234567a", "Only 0 ~ 9 can be filled!!"},
        {"a2345678", "Only 0 ~ 9 can be filled!!"},
        {"1234 678", "Only 0 ~ 9 can be filled!!"},
        {"12345678", ""},
        {"123456789", ""},  // digits after the eighth are ignored
        {"12345678x", ""},  // so is anything else
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passwordProblem(c.text), c.problem) << c.text;
        EXPECT_EQ(packPassword(c.text).has_value(), std::string(c.problem).empty()) << c.text;
    }
}

TEST(IspPassword, PacksPairsOfDigits) {
    // byte i = ((c(2i) + 13) * 16 + c(2i+1)) mod 256 over ASCII codes: "40" gives
    // ((0x34 + 13) * 16 + 0x30) mod 256 = 0x10 + 0x30 = 0x40.
    EXPECT_EQ(packPassword("40617392"), (PackedPassword{0x40, 0x61, 0x73, 0x92}));
    EXPECT_EQ(packPassword("00000000"), (PackedPassword{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(packPassword("406173929"), packPassword("40617392"));
}

}  // namespace
}  // namespace tq58n::firmware
