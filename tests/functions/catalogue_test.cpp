// Descriptions of assignments, the function list and the per-button rules.

#include <gtest/gtest.h>

#include <algorithm>

#include "functions/describe_assignment.h"
#include "functions/function_list.h"
#include "functions/key_vocabulary.h"

namespace tq58n::test {
namespace {

using functions::ButtonAssignment;

// Each case pairs an assignment with the exact label text, and the expectations fix the encodings.
// For type 15, p1 and p2 are shown times 50 (8 gives 400, 20 gives 1000, 30 gives 1500) and the
// click names picked by p3 are appended. Click names chosen from a bit mask are joined with no
// separator, so a mask of 3 gives "Left clickRight click".
TEST(DescribeAssignment, GivesTheTextsShownOnTheButtons) {
    const texts::TextTables texts;
    // For type 5 the modifier bits fold left and right together: 0x11 and 0x01 both give "Ctrl",
    // and 0xFF names each of the four modifiers once. Unknown consumer codes and types 27, 30 and
    // 255 give an empty string.
    const struct {
        ButtonAssignment assignment;
        std::string text;
    } cases[] = {
        {{5, 0x02, 0, 0}, "Shift"},
        {{5, 0x11, 4, 0}, "Ctrl + A"},
        {{5, 0xFF, 41, 0}, "Ctrl + Shift + Alt + Win + Esc"},
        {{5, 0x01, 200, 0}, "Ctrl"},  // a usage without a name leaves the bare modifier
        {{4, 0, 255, 0}, "Scroll down"},
        {{4, 0, 1, 0}, "Scroll up"},
        {{4, 3, 0, 0}, "Left clickRight click"},
        {{4, 0x18, 0, 0}, "BackwardForward"},
        {{15, 8, 8, 0}, "DPI firekey [X:400 , Y:400]"},
        {{15, 0, 255, 0}, "Lock X-axis"},
        {{15, 255, 0, 0}, "Lock Y-axis"},
        {{15, 20, 30, 0x05}, "DPI firekey [X:1000 , Y:1500] Left clickWheel click"},
        {{10, 10, 0, 255}, "Tilt right"},
        {{8, 0, 0, 255}, "Tilt left"},
        {{9, 5, 0, 255}, "Macro(R) "},
        {{8, 0x21, 0x04, 0}, "Macro "},
        {{2, 1, 0, 0}, "Virtual Touch (Windows 8)"},
        {{2, 1, 0, 1}, "HID Key1"},
        {{3, 1, 0, 0}, "Launch setting"},
        {{6, 0xE2, 0, 0}, "Mute"},
        {{6, 0x23, 0x02, 0}, "Web Browser"},
        {{6, 0x99, 0, 0}, ""},
        {{24, 0x01, 4, 5}, "Ctrl + A / Ctrl + B"},
        {{25, 0xE9, 0xEA, 0x00}, "Volume + / Volume -"},
        {{25, 0x23, 0x94, 0x12}, "Web Browser / My Computer"},
        {{7, 0, 0, 0}, "保留"},
        {{26, 1, 2, 3}, "Alternate"},
        {{27, 0, 0, 0}, ""},
        {{30, 0, 0, 0}, ""},
        {{255, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        const auto& a = c.assignment;
        // The fields are cast to int so that a failing case prints them as numbers.
        EXPECT_EQ(functions::DescribeAssignment(texts, a), c.text)
            << int(a.type) << " " << int(a.p1) << " " << int(a.p2) << " " << int(a.p3);
    }
}

// Labels come from the TextTables passed in, so replacing entries changes the result: mouseStr[8]
// feeds scroll down and consumerKeys[4] feeds the 0xE2 media key.
TEST(DescribeAssignment, UsesTheLoadedTexts) {
    texts::TextTables texts;
    texts.mouseStr[8] = "Molette bas";
    texts.consumerKeys[4].name = "Muet";
    EXPECT_EQ(functions::DescribeAssignment(texts, {4, 0, 255, 0}), "Molette bas");
    EXPECT_EQ(functions::DescribeAssignment(texts, {6, 0xE2, 0, 0}), "Muet");
}

// KeyComboText takes the key usage first and the modifier mask second. With usage 0 the trailing "
// + " is dropped, leaving "Ctrl + Shift", and with neither part the result is empty. Unnamed key
// usages give "", while unknown consumer codes give "Unknown".
TEST(KeyComboText, CutsTheDanglingPlusOnlyWhenTheKeyHasNoName) {
    EXPECT_EQ(functions::KeyComboText(0, 0x03), "Ctrl + Shift");
    EXPECT_EQ(functions::KeyComboText(4, 0x10), "Ctrl + A");
    EXPECT_EQ(functions::KeyComboText(136, 0), "カタカナ\nひらがな");
    EXPECT_EQ(functions::KeyComboText(0, 0), "");
    EXPECT_EQ(functions::KeyName(135), "∖");
    EXPECT_EQ(functions::KeyName(100), "");
    EXPECT_EQ(functions::macroConsumerName(0x18A), "E-Mail");
    EXPECT_EQ(functions::macroConsumerName(0x999), "Unknown");
}

// The list holds 19 fixed items followed by 12 media keys. Pause and Stop are left out of the
// media keys, and no item has type 2, 18 or 20.
TEST(FunctionList, HasTheFixedItemsThenTheMediaKeysWithoutPauseAndStop) {
    const texts::TextTables texts;
    const auto list = functions::BuildFunctionList(texts);
    ASSERT_EQ(list.size(), 19u + 12u);
    EXPECT_EQ(list[0].name, "Left click");
    EXPECT_EQ(list[0].image, 156);
    EXPECT_EQ(list[7].assignment(), (ButtonAssignment{10, 0, 0, 255}));
    EXPECT_EQ(list[12].name, "Lock Y-axis");
    EXPECT_EQ(list[12].assignment(), (ButtonAssignment{15, 255, 0, 0}));
    EXPECT_EQ(list[18].name, "Profile switch");
    EXPECT_EQ(list[19].name, "Web Browser");
    EXPECT_EQ(list[19].assignment(), (ButtonAssignment{6, 0x23, 0x02, 0}));
    EXPECT_EQ(list[19].page, functions::kPageAdvanced);
    // Position 10 of the media table (Next Track) keeps its own icon after the skipped Pause.
    const auto next = std::find_if(list.begin(), list.end(),
                                   [](const auto& item) { return item.name == "Next Track"; });
    ASSERT_NE(next, list.end());
    EXPECT_EQ(next->image, 290);
    EXPECT_EQ(list.back().name, "Fast Forward");
    EXPECT_EQ(list.back().image, 287);
    // Every item is checked, so a table change that lets an excluded type or media key back in
    // fails here.
    for (const auto& item : list) {
        EXPECT_NE(item.type, 2);
        EXPECT_NE(item.type, 18);
        EXPECT_NE(item.type, 20);
        EXPECT_NE(item.name, "Pause");
        EXPECT_NE(item.name, "Stop");
    }
}

// Types 15, 18, 21, 2 and 17 are hidden on buttons 14 and 15 but not on 13, and type 4 stays
// available on 14. Macro mode 9 is refused on button 15 and allowed on button 4.
TEST(ButtonRules, WheelButtonsAreRestricted) {
    for (const int hidden : {15, 18, 21, 2, 17}) {
        EXPECT_TRUE(functions::hiddenOnButton(hidden, 14));
        EXPECT_TRUE(functions::hiddenOnButton(hidden, 15));
        EXPECT_FALSE(functions::hiddenOnButton(hidden, 13));
    }
    EXPECT_FALSE(functions::hiddenOnButton(4, 14));
    EXPECT_FALSE(functions::macroModeAllowedOnButton(9, 15));
    EXPECT_TRUE(functions::macroModeAllowedOnButton(9, 4));
    // On a restricted button, type 9 becomes type 8 and keeps its three parameters; on button 3
    // the assignment passes through unchanged.
    EXPECT_EQ(functions::restrictForButton(14, {9, 1, 2, 0}), (ButtonAssignment{8, 1, 2, 0}));
    EXPECT_EQ(functions::restrictForButton(3, {9, 1, 2, 0}), (ButtonAssignment{9, 1, 2, 0}));
}

// The result is the index of the only button holding a plain left click, or -1 when there is none
// or more than one. Type 0 at index 0 counts, while a mask of 3 (left and right together) does
// not.
TEST(ButtonRules, SoleLeftClickButton) {
    std::array<ButtonAssignment, 16> buttons{};
    for (auto& b : buttons) b = {1, 0, 0, 0};
    EXPECT_EQ(functions::SoleLeftClickButton(buttons), -1);
    buttons[0] = {0, 0, 0, 0};  // button 0 on "Default" is a left click
    EXPECT_EQ(functions::SoleLeftClickButton(buttons), 0);
    buttons[0] = {4, 2, 0, 0};
    buttons[7] = {4, 1, 0, 0};
    EXPECT_EQ(functions::SoleLeftClickButton(buttons), 7);
    buttons[3] = {4, 1, 0, 0};
    EXPECT_EQ(functions::SoleLeftClickButton(buttons), -1);
    buttons[3] = {4, 3, 0, 0};  // left and right together is not a plain left click
    EXPECT_EQ(functions::SoleLeftClickButton(buttons), 7);
}

// Bit i of the mask is set when profile i has a type 8, 9 or 10 button whose p2 and p1 form the
// macro number (0x04 and 0x21 give 0x421). A type 9 button with p3 equal to 255 does not count.
// Only the first count profiles are scanned: 5 gives bits 0, 2 and 4 (0b10101), and 3 leaves out
// profile 4 (0b00101).
TEST(ButtonRules, MacroUsageMaskScansOnlyTheMousesProfiles) {
    std::array<functions::ProfileButtons, 5> profiles{};
    profiles[0][3] = {8, 0x21, 0x04, 0};
    profiles[2][15] = {10, 0x21, 0x04, 0};
    profiles[3][1] = {9, 0x21, 0x04, 255};  // a built-in, not the macro
    profiles[4][1] = {9, 0x21, 0x04, 0};
    EXPECT_EQ(functions::MacroUsageMask(profiles, 5, 0x421), 0b10101u);
    EXPECT_EQ(functions::MacroUsageMask(profiles, 3, 0x421), 0b00101u);
    EXPECT_EQ(functions::MacroUsageMask(profiles, 5, 0x422), 0u);
}

}  // namespace
}  // namespace tq58n::test
