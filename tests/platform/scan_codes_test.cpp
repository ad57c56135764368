// Linux key codes to the set-1 scan codes of the product's key tables: ordinary keys of the main
// block, extended (E0) keys, and the keys with codes of their own.

#include "platform/linux/scan_codes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tq58n::platform {
namespace {

// One key's expectations; scanCode is the make code for plain keys and 0xE000 plus the make code
// for extended ones.
struct KeyCase {
    const char* name;
    unsigned linuxCode;
    std::uint8_t makeCode;
    bool extended;
    std::uint16_t scanCode;
    std::uint8_t windowsVirtualKey;
};

// Names each parameterized case by its key instead of printing its raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

class ScanCodes : public ::testing::TestWithParam<KeyCase> {};

// Each field of the result is checked separately, so a failure shows which part of the mapping
// differs.
TEST_P(ScanCodes, MapToTheProductsNumbering) {
    const auto key = set1KeyForLinuxCode(GetParam().linuxCode);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->makeCode, GetParam().makeCode);
    EXPECT_EQ(key->extended, GetParam().extended);
    EXPECT_EQ(key->scanCode, GetParam().scanCode);
    EXPECT_EQ(key->windowsVirtualKey, GetParam().windowsVirtualKey);
}

// Some codes are written in decimal: 68 is 0x44 and 121 is 0x79, equal to their make codes. Pause
// is the case whose scan code is not derived from its make code: extended 0x1D gives 197, not
// 0xE01D.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScanCodes,
    ::testing::Values(
        // The main block follows set 1.
        KeyCase{"Esc", KEY_ESC, 0x01, false, 0x01, 0}, KeyCase{"A", KEY_A, 0x1E, false, 0x1E, 0},
        KeyCase{"F10 (the recorder's hot key)", KEY_F10, 0x44, false, 68, 0},
        KeyCase{"Num Lock (no E0)", KEY_NUMLOCK, 0x45, false, 0x45, 0},
        KeyCase{"keypad dot", KEY_KPDOT, 0x53, false, 0x53, 0},
        KeyCase{"102nd key", KEY_102ND, 0x56, false, 0x56, 0},
        KeyCase{"F11", KEY_F11, 0x57, false, 0x57, 0},
        KeyCase{"F12", KEY_F12, 0x58, false, 0x58, 0},
        // Extended keys: 0xE000 + make code.
        KeyCase{"keypad Enter", KEY_KPENTER, 0x1C, true, 0xE01C, 0},
        KeyCase{"right Ctrl", KEY_RIGHTCTRL, 0x1D, true, 0xE01D, 0},
        KeyCase{"keypad slash", KEY_KPSLASH, 0x35, true, 0xE035, 0},
        KeyCase{"Print Screen", KEY_SYSRQ, 0x37, true, 0xE037, 0},
        KeyCase{"right Alt", KEY_RIGHTALT, 0x38, true, 0xE038, 0},
        KeyCase{"Up", KEY_UP, 0x48, true, 0xE048, 0},
        KeyCase{"Delete", KEY_DELETE, 0x53, true, 0xE053, 0},
        KeyCase{"left Win", KEY_LEFTMETA, 0x5B, true, 0xE05B, 0},
        KeyCase{"Application", KEY_COMPOSE, 0x5D, true, 0xE05D, 0},
        KeyCase{"Mute", KEY_MUTE, 0x20, true, 0xE020, 0},
        KeyCase{"Play/Pause", KEY_PLAYPAUSE, 0x22, true, 0xE022, 0},
        KeyCase{"Previous track", KEY_PREVIOUSSONG, 0x10, true, 0xE010, 0},
        // Keys with numbers of their own.
        KeyCase{"Pause", KEY_PAUSE, 0x1D, true, 197, 19},
        KeyCase{"Zenkaku/Hankaku", KEY_ZENKAKUHANKAKU, 0x76, false, 0x76, 0},
        KeyCase{"Henkan", KEY_HENKAN, 0x79, false, 121, 28},
        KeyCase{"Muhenkan", KEY_MUHENKAN, 0x7B, false, 123, 29},
        KeyCase{"Katakana/Hiragana", KEY_KATAKANAHIRAGANA, 0x70, false, 112, 242},
        KeyCase{"Yen", KEY_YEN, 0x7D, false, 125, 220},
        KeyCase{"Ro", KEY_RO, 0x73, false, 115, 226},
        KeyCase{"Hangul", KEY_HANGEUL, 0x72, false, 114, 0},
        KeyCase{"Hanja", KEY_HANJA, 0x71, false, 113, 0}));

// Covers zero, keys without a set-1 code, a mouse button, KEY_MAX and a value far past it; each
// must give an empty optional.
TEST(ScanCodes, KeysWithoutASet1CodeAreNotMapped) {
    for (const unsigned code : {0u, unsigned{KEY_MACRO}, unsigned{KEY_F13}, unsigned{BTN_LEFT},
                                unsigned{KEY_MAX}, 100000u}) {
        EXPECT_FALSE(set1KeyForLinuxCode(code).has_value()) << code;
    }
}

}  // namespace
}  // namespace tq58n::platform
