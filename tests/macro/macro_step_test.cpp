/*
 * Exercises the macro step codec: DecodeStep reads one step from raw bytes into a MacroItem,
 * encodeSteps and parseSteps convert whole step lists, and DescribeStep renders a step through the
 * TextTables templates. The step builders are checked against the bytes they encode, and
 * MacroByteSize and MacroType against their size and range rules. The table-driven tests stream
 * each case's key into the failure message, so a failing row can be told apart from the others.
 */
#include "macro/macro_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "macro/text_format.h"

namespace tq58n::macro {
namespace {

// Decodes one step from literal bytes and discards the returned class, so a test can compare a
// built step with the item its bytes decode to.
MacroItem stepOf(std::vector<std::uint8_t> bytes) {
    MacroItem item;
    (void)DecodeStep(bytes, item);
    return item;
}

// Waits up to 255 ms fit a one-byte operand (0x88, length 2). Longer waits take 0x89 with a
// little-endian 16-bit operand, so 256 becomes 0x00 0x01. 70000 clamps to 65535 (0xFF 0xFF), and
// -5 clamps to 0 in the short form.
TEST(MacroStepTest, WaitsPickTheirKindAndClamp) {
    struct Case {
        long long ms;
        std::uint32_t length;
        std::vector<std::uint8_t> code;
        std::string text;
    };
    const std::vector<Case> cases{
        {255, 2, {0x88, 0xFF}, "Wait 255 ms"},
        {256, 3, {0x89, 0x00, 0x01}, "256 ms"},
        {70000, 3, {0x89, 0xFF, 0xFF}, "65535 ms"},
        {-5, 2, {0x88, 0x00}, "Wait 0 ms"},
    };
    const texts::TextTables texts;
    for (const auto& c : cases) {
        const auto step = waitStep(c.ms);
        EXPECT_EQ(step.length, c.length) << c.ms;
        EXPECT_EQ(encodeSteps(std::vector{step}), c.code) << c.ms;
        EXPECT_EQ(DescribeStep(texts, step), c.text) << c.ms;
    }
    // Normalising changes the kind in place.
    auto step = waitStep(300);
    normaliseWait(step, 20);
    // A 300 ms long wait normalised to 20 ms must equal the two-byte 0x88 form, not a three-byte
    // 0x89 step holding 20.
    EXPECT_EQ(step, stepOf({0x88, 20}));
}

// Each row checks the decoded length, that a length of zero coincides with StepClass::Unknown, and
// the rendered text. Wheel codes carry a signed count in their low five bits: 0x7F is -1, 0x70 is
// -16 and 0x6F is 15. The same operand bytes read as -1 under 0xC0 but as 65535 under 0xA0.
TEST(MacroStepTest, DescribesEveryKind) {
    const texts::TextTables texts;
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint32_t length;
        std::string text;
    };
    const std::vector<Case> cases{
        {{0x00}, 1, "Stop"},
        {{0x04}, 1, "Execute one time"},
        {{0x06}, 1, "Firekey mode"},
        {{0x08, 0x34, 0x12}, 3, "Jump to address 4660"},
        {{0x10, 0x05, 0x00}, 3, "Set ACC=ACC-1, if ACC!=0 then jump to address 5"},
        {{0x18, 0x0A, 0x00}, 3, "Set ACC=10"},
        {{0x7F}, 1, "Wheel Scrolling  -1 count(unit)"},
        {{0x70}, 1, "Wheel Scrolling  -16 count(unit)"},
        {{0x6F}, 1, "Wheel Scrolling  15 count(unit)"},
        // Left, then bit 0x10 (B4), then bit 0x08 (B5), each wrapped in single blanks.
        {{0x39}, 1, "Press & hold mouse button  Left  B4  B5 "},
        {{0x42}, 1, "Release mouse button  Right "},
        {{0x20}, 1, "Press & hold mouse button "},
        {{0x80, 0xFF, 0xFF, 0x02, 0x00}, 5, "Mouse Movement (-1 , 2)"},
        {{0x81, 0x07}, 2, "Unknown"},
        {{0x83, 0x04}, 2, "Press & hold Keyboard  A"},
        {{0x84, 0x04}, 2, "Release Keyboard  A"},
        {{0x85, 0x00, 0x00}, 3, "Release Consumer-key"},
        {{0x85, 0xE2, 0x00}, 3, "Press & hold Consumer-key  Mute"},
        {{0x85, 0x99, 0x09}, 3, "Press & hold Consumer-key  Unknown"},
        {{0xC0, 0xFF, 0xFF, 0x05, 0x00}, 5, "Mouse Move to (-1 , 5)"},
        {{0xA0, 0xFF, 0xFF, 0x05, 0x00}, 5, "Mouse Move to (65535 , 5)"},
        {{0xC5}, 1, "System command"},
        {{0xD0}, 0, "Unknown"},
        {{0x02}, 0, "Unknown"},
    };
    for (const auto& c : cases) {
        MacroItem item;
        const auto kind = DecodeStep(c.bytes, item);
        EXPECT_EQ(item.length, c.length) << int(c.bytes[0]);
        EXPECT_EQ(kind == StepClass::Unknown, c.length == 0) << int(c.bytes[0]);
        EXPECT_EQ(DescribeStep(texts, item), c.text) << int(c.bytes[0]);
    }
    MacroItem mode;
    // 0x05 is checked only for its class, Mode, and not for its length or text.
    EXPECT_EQ(DecodeStep(std::vector<std::uint8_t>{0x05}, mode), StepClass::Mode);
}

// Bytes after the step's own length must not leak into the five-byte code array: a key step of
// length 2 keeps 0x83 0x04 and zeroes the rest.
TEST(MacroStepTest, DecodingClearsOperandsBeyondTheLength) {
    const auto item = stepOf({0x83, 0x04, 0x55, 0x66, 0x77});
    EXPECT_EQ(item.code, (std::array<std::uint8_t, 5>{0x83, 0x04, 0, 0, 0}));
}

// Templates are filled by formatText, not printf. Here the three leading directives collapse into
// the wait's single value 7, the unknown %x stays as written and %% becomes one percent sign. A
// lone %d with no arguments yields an empty string.
TEST(MacroStepTest, TranslatedTemplatesAreFilledSafely) {
    texts::TextTables texts;
    texts.macroStr[5] = "%s%s%d %x 100%% wait";  // a language file's mistakes never reach printf
    EXPECT_EQ(DescribeStep(texts, waitStep(7)), "7 %x 100% wait");
    // Mouse button names come from macroBtStr, so replacing entry 0 renames the left button in the
    // rendered text.
    texts.macroBtStr[0] = "Links";
    EXPECT_EQ(DescribeStep(texts, buttonsStep(true, 0x01)), "Press & hold mouse button  Links ");
    EXPECT_EQ(formatText("%d", {}), "");
}

// Each row counts the whole steps taken before parsing stops, and an empty buffer yields none.
TEST(MacroStepTest, ParsingStopsAtEndUnknownCodesAndCutSteps) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t steps;
    };
    const std::vector<Case> cases{
        {{}, 0},
        {{0x83, 0x04, 0x84, 0x04}, 2},
        {{0x83, 0x04, 0x00, 0x84, 0x04}, 1},  // 0x00 ends the macro
        {{0x83, 0x04, 0xD0, 0x84, 0x04}, 1},  // an unknown code has no length to skip
        {{0x83, 0x04, 0x89, 0x10}, 1},        // a step cut off by the end is not taken
        {{0x01, 0x22}, 2},                    // 0x01 is a step, not the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseSteps(c.bytes).size(), c.steps) << ::testing::PrintToString(c.bytes);
    }
}

// The encoded size is the sum of the step lengths: key 2, long wait 3 (300 > 255), key 2, move 5,
// wheel 1, press 1, release 1 and move-to 5, which gives 20. MacroByteSize adds a fixed 34, so an
// empty list still counts 34.
TEST(MacroStepTest, EncodingRoundTripsAndCountsBytes) {
    const MacroSteps steps{keyStep(true, 0x04),
                           waitStep(300),
                           keyStep(false, 0x04),
                           moveStep(-3, 4),
                           wheelStep(-2),
                           buttonsStep(true, 0x02),
                           buttonsStep(false, 0x02),
                           moveToSignedStep(-1, 1080)};
    const auto bytes = encodeSteps(steps);
    EXPECT_EQ(bytes.size(), 2u + 3 + 2 + 5 + 1 + 1 + 1 + 5);
    EXPECT_EQ(parseSteps(bytes), steps);
    // -2 in the wheel code's low five bits is 0x1E, and 0x60 | 0x1E = 0x7E.
    EXPECT_EQ(wheelStep(-2).code[0], 0x7E);
    EXPECT_EQ(MacroByteSize(steps), 34u + bytes.size());
    EXPECT_EQ(MacroByteSize({}), 34u);
}

// MacroType keeps 9 and 10 as they are and maps 0 and 11 to 8. nextMacroType steps from 8 to 9 and
// wraps from 10 back to 8.
TEST(MacroStepTest, MacroTypeReadsOutOfRangeAsOnce) {
    EXPECT_EQ(MacroType(9), 9u);
    EXPECT_EQ(MacroType(10), 10u);
    EXPECT_EQ(MacroType(0), 8u);
    EXPECT_EQ(MacroType(11), 8u);
    EXPECT_EQ(nextMacroType(8), 9u);
    EXPECT_EQ(nextMacroType(10), 8u);
}

}  // namespace
}  // namespace tq58n::macro
