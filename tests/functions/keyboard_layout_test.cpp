/*
 * LoadKeyboardLayout is checked by writing INI text to a scratch file and reading it back, where
 * [SET] gives the scale and origin and each [KEY n] section gives one key. A key's keyboard usage
 * comes from its scan code through the scan-code table unless hwcode is given. A media key takes
 * its label from the consumer names in the TextTables passed in. Geometry is scaled and truncated
 * toward zero, hit rectangles are shifted by the origin, and the extents close around every key.
 */
#include "functions/keyboard_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace tq58n::functions {
namespace {

class KeyboardLayoutTest : public testing::Test {
protected:
    // Each call rewrites the same keyboard.ini, so one test can load several texts in turn.
    KeyboardLayout load(std::string_view file) {
        return LoadKeyboardLayout(dir_.write("keyboard.ini", file), texts_);
    }

    tq58n::test::ScratchDir dir_;
    texts::TextTables texts_;
};

// A key with chwcode takes its label from the consumer table, not from name=, and its hwcode stays
// 0. Usage 2457 is not in that table, so its label is empty.
TEST_F(KeyboardLayoutTest, MediaKeyTakesItsLabelFromTheConsumerNames) {
    const KeyboardLayout layout = load(
        "[KEY 7]\nchwcode=226\n"
        "[KEY 8]\nname=Ignored\nchwcode=2457\ncode=30\n");  // an unlisted usage: no label
    ASSERT_EQ(layout.keys.size(), 2u);
    EXPECT_EQ(layout.keys[0].name, "Mute");
    EXPECT_EQ(layout.keys[0].chwcode, 226);
    EXPECT_EQ(layout.keys[0].hwcode, 0);
    EXPECT_EQ(layout.keys[1].name, "");
    EXPECT_EQ(layout.keys[1].hwcode, 0);  // media keys get no keyboard usage

    // The label is looked up when the file is loaded, so changing texts_ between loads changes the
    // next result.
    texts_.consumerKeys[4].name = "ミュート";
    EXPECT_EQ(load("[KEY 7]\nchwcode=226\n").keys.at(0).name, "ミュート");
}

// Code 57437 maps to 101 and code 43 maps to 49 through the table. hwcode 137 overrides code 125,
// and the unknown code 999 leaves 0.
TEST_F(KeyboardLayoutTest, UsageComesFromTheScanCodeUnlessGiven) {
    const KeyboardLayout layout = load(
        "[KEY 1]\nname=App\ncode=57437\n"
        "[KEY 2]\nname=¥\ncode=125\nhwcode=137\n"
        "[KEY 3]\nname=]\ncode=43\n"
        "[KEY 4]\nname=?\ncode=999\n");
    ASSERT_EQ(layout.keys.size(), 4u);
    EXPECT_EQ(layout.keys[0].hwcode, 101);
    EXPECT_EQ(layout.keys[1].hwcode, 137);
    EXPECT_EQ(layout.keys[2].hwcode, 49);
    EXPECT_EQ(layout.keys[3].hwcode, 0);
}

// Only sections 1 to 140 are read, so sections 0 and 141 drop out. A section becomes a key only
// when it has name= (even if empty) or a media usage.
TEST_F(KeyboardLayoutTest, ReadsSectionsOneTo140WithGaps) {
    const KeyboardLayout layout = load(
        "[KEY 0]\nname=zero\n"
        "[KEY 1]\nname=one\n"
        "[KEY 2]\nx=40\ncode=30\n"  // neither name nor media usage: not a key
        "[KEY 3]\nname=\n"          // an empty label is still a key
        "[KEY 140]\nname=last\n"
        "[KEY 141]\nname=beyond\n");
    std::vector<std::string> names;
    for (const auto& key : layout.keys) names.push_back(key.name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "", "last"}));
}

// With scale 1 the hit rectangle starts at the key position plus the origin and is 5 short of the
// full size. Shift spans from 100+16 = 116 to 116+80-5 = 191, and from 60+48 = 108 to 108+40-5 =
// 143. The extents lie one past the furthest edge: 100+80+1 = 181 and 60+40+1 = 101.
TEST_F(KeyboardLayoutTest, ReadsEveryFieldAndPlacesTheHitRectangle) {
    const KeyboardLayout layout = load(
        "[SET]\nscale=1\nx=16\ny=48\n"
        "[KEY 1]\nname=Esc\nx=0\ny=0\nwidth=40\nheight=40\ncode=1\n"
        "[KEY 2]\nname=Shift\nx=100\ny=60\nwidth=80\nheight=40\ncode=42\nmodify=2\n"
        "small_font=1\n");
    ASSERT_EQ(layout.keys.size(), 2u);
    EXPECT_EQ(layout.originX, 16);
    EXPECT_EQ(layout.originY, 48);
    const KeyboardKey& shift = layout.keys[1];
    EXPECT_EQ(shift.name, "Shift");
    EXPECT_EQ(shift.code, 42);
    EXPECT_EQ(shift.hwcode, 225);
    EXPECT_EQ(shift.modify, 2);
    EXPECT_EQ(shift.smallFont, 1);
    EXPECT_FALSE(shift.selected);
    EXPECT_EQ(shift.hit, (HitRect{116, 108, 191, 143}));
    EXPECT_EQ(layout.keys[0].hit, (HitRect{16, 48, 51, 83}));
    EXPECT_EQ(layout.extentX, 181);
    EXPECT_EQ(layout.extentY, 101);
}

// Without a scale line the factor is 0.87: 23 × 0.87 = 20.01 gives 20, and −20.01 gives −20,
// because values are truncated toward zero. A comma, text, NaN or an out-of-range value each give
// scale 0 and zero geometry.
TEST_F(KeyboardLayoutTest, GeometryIsScaledAndTruncatedTowardZero) {
    struct Case {
        std::string scale;  // the [SET] line, empty for none
        double expectedScale;
        int x, y, width;  // from x=23, y=-23, width=40
    };
    const Case cases[] = {
        {"", 0.87, 20, -20, 34},  // 20.01, -20.01, 34.8
        {"scale=0.5", 0.5, 11, -11, 20}, {"scale=+1.5", 1.5, 34, -34, 60},
        {"scale=0,87", 0, 0, 0, 0},  // a decimal point, whatever the locale
        {"scale=abc", 0, 0, 0, 0},       {"scale=nan", 0, 0, 0, 0},
        {"scale=1e999", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const KeyboardLayout layout =
            load("[SET]\n" + c.scale + "\n[KEY 1]\nname=A\nx=23\ny=-23\nwidth=40\n");
        ASSERT_EQ(layout.keys.size(), 1u) << c.scale;
        EXPECT_DOUBLE_EQ(layout.scale, c.expectedScale) << c.scale;
        EXPECT_EQ(layout.keys[0].x, c.x) << c.scale;
        EXPECT_EQ(layout.keys[0].y, c.y) << c.scale;
        EXPECT_EQ(layout.keys[0].width, c.width) << c.scale;
    }
}

// A huge scale, origin and sizes must not wrap around; the checks only ask that the hit rectangle
// and the extent stay ordered.
TEST_F(KeyboardLayoutTest, AbsurdNumbersStayWithinRange) {
    const KeyboardLayout layout = load(
        "[SET]\nscale=1000000\nx=99999999999\ny=-99999999999\n"
        "[KEY 1]\nname=A\nx=2147483647\ny=-2147483647\nwidth=2147483647\nheight=2147483647\n");
    ASSERT_EQ(layout.keys.size(), 1u);
    const KeyboardKey& key = layout.keys[0];
    EXPECT_GT(key.hit.right, key.hit.left);
    EXPECT_GT(layout.extentX, key.x);
}

// The two characters backslash and n in a label become a line break wherever they appear.
TEST_F(KeyboardLayoutTest, BackslashNInALabelStartsANewLine) {
    const KeyboardLayout layout = load("[KEY 1]\nname=Page\\nUp\n[KEY 2]\nname=a\\nb\\nc\n");
    ASSERT_EQ(layout.keys.size(), 2u);
    EXPECT_EQ(layout.keys[0].name, "Page\nUp");
    EXPECT_EQ(layout.keys[1].name, "a\nb\nc");
}

// Without a file the layout keeps its defaults, including scale 0.87, and has no keys.
TEST_F(KeyboardLayoutTest, MissingFileGivesAnEmptyKeyboard) {
    const KeyboardLayout layout = LoadKeyboardLayout(dir_.path() / "missing.ini", texts_);
    EXPECT_TRUE(layout.keys.empty());
    EXPECT_EQ(layout.originX, 0);
    EXPECT_EQ(layout.originY, 0);
    EXPECT_DOUBLE_EQ(layout.scale, 0.87);
    EXPECT_EQ(layout.extentX, 0);
    EXPECT_EQ(layout.extentY, 0);
}

}  // namespace
}  // namespace tq58n::functions
