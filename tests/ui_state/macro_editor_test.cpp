// The macro editor's open macro: cursor, edits of wait and move rows, undo and redo.

#include "ui/state/macro_editor.h"

#include <gtest/gtest.h>

namespace tq58n::ui {
namespace {

using macro::code::kWaitLong;
using macro::code::kWaitShort;

// Builds an editor macro from a name, a type and steps, with the remaining fields left as
// default-initialised.
EditorMacro macroOf(std::string name, std::uint32_t type, macro::MacroSteps steps) {
    EditorMacro m;
    m.name = std::move(name);
    m.type = type;
    m.steps = std::move(steps);
    return m;
}

// Opens the steps as a run-once macro named "m", so each test starts from a freshly opened,
// unchanged editor.
MacroEditorState editing(macro::MacroSteps steps) {
    MacroEditorState editor;
    editor.open(macroOf("m", macro::kMacroOnce, std::move(steps)));
    return editor;
}

// Collects the first code byte of each step in order, enough to tell the step kinds apart.
std::vector<std::uint8_t> codes(const MacroEditorState& editor) {
    std::vector<std::uint8_t> out;
    for (const auto& step : editor.macro().steps) out.push_back(step.code[0]);
    return out;
}

// Clearing removes every step. It leaves the empty macro's 34 bytes, puts the cursor back at 0 and
// counts as a change.
TEST(MacroEditor, ClearLeavesTheEmptyMacroSize) {
    auto editor =
        editing({macro::keyStep(true, 4), macro::waitStep(300), macro::keyStep(false, 4)});
    editor.clear();
    EXPECT_EQ(editor.byteSize(), 34u);
    EXPECT_EQ(editor.cursor(), 0);
    EXPECT_TRUE(editor.changed());
}

// Inserting at cursor 1 puts the wait between the two keys and moves the cursor past it. Three
// steps of 2 bytes each give 34 + 6 = 40 bytes. The row stamped at 500 stays fresh for the
// half-open span from 500 up to, but not including, 500 + kFreshRowMs.
TEST(MacroEditor, InsertGoesAtTheCursorWhichMovesOn) {
    auto editor = editing({macro::keyStep(true, 4), macro::keyStep(false, 4)});
    editor.setCursor(1);
    editor.insert(macro::waitStep(1), 500);
    EXPECT_EQ(codes(editor), (std::vector<std::uint8_t>{0x83, kWaitShort, 0x84}));
    EXPECT_EQ(editor.cursor(), 2);
    EXPECT_EQ(editor.byteSize(), 34u + 2 + 2 + 2);
    EXPECT_TRUE(editor.fresh(1, 500 + kFreshRowMs - 1));
    EXPECT_FALSE(editor.fresh(1, 500 + kFreshRowMs));
    EXPECT_FALSE(editor.fresh(0, 500));  // loaded rows carry no stamp
}

// Append ignores the cursor, moves it past the new last row (2 with two rows) and leaves the row's
// stamp at 0, so the row is never shown as fresh.
TEST(MacroEditor, AppendGoesToTheEndUnstamped) {
    auto editor = editing({macro::keyStep(true, 4)});
    editor.setCursor(0);
    editor.append(macro::keyStep(false, 4));
    EXPECT_EQ(editor.cursor(), 2);
    EXPECT_EQ(editor.macro().steps.back().stamp, 0u);
}

// The step grows with the repeat count: at repeat 90 it is still 1 (300 to 299), at 91 and at 100
// the result is 311, and at 101 it is 401. The result is clamped to 0 and 65535 at both ends.
TEST(MacroEditor, WaitSteppingGrowsWithTheRepeatCount) {
    const struct {
        long long value;
        int direction;
        int repeat;
        long long expected;
    } cases[] = {
        {250, +1, 0, 251},   {255, +1, 0, 256},     {300, -1, 90, 299}, {300, +1, 91, 311},
        {300, +1, 100, 311}, {300, +1, 101, 401},   {5, -1, 101, 0},    {65500, +1, 101, 65535},
        {0, -1, 0, 0},       {65535, +1, 0, 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steppedWait(c.value, c.direction, c.repeat), c.expected)
            << c.value << " " << c.direction << " at repeat " << c.repeat;
    }
}

// Stepping a wait across 255 and 256 switches its code between kWaitShort and kWaitLong, and the
// row is stamped with the time passed in (10).
TEST(MacroEditor, SteppedWaitsChangeKindAtTheByteLimit) {
    const struct {
        long long start;
        int direction;
        std::uint8_t kind;
        long long value;
    } cases[] = {
        {250, +1, kWaitShort, 251},
        {255, +1, kWaitLong, 256},
        {256, -1, kWaitShort, 255},
    };
    for (const auto& c : cases) {
        auto editor = editing({macro::waitStep(c.start)});
        ASSERT_TRUE(editor.stepWait(0, c.direction, 0, 10));
        const auto& step = editor.macro().steps[0];
        EXPECT_EQ(step.code[0], c.kind) << c.start;
        EXPECT_EQ(waitValue(step), c.value) << c.start;
        EXPECT_EQ(step.stamp, 10u);
    }
}

// A key row and a row past the end (7) refuse both edits, and refused edits leave the macro
// unchanged. A move row takes an absolute position with a negative y.
TEST(MacroEditor, OnlyWaitAndMoveRowsAreEdited) {
    auto editor = editing({macro::keyStep(true, 4), macro::moveStep(3, -4)});
    EXPECT_FALSE(editor.setWait(0, 10, 1));
    EXPECT_FALSE(editor.setMove(0, {}, 1));
    EXPECT_FALSE(editor.setWait(7, 10, 1));
    EXPECT_FALSE(editor.changed());
    ASSERT_TRUE(editor.setMove(1, MoveValue{false, 640, -2}, 1));
    const auto move = moveValue(editor.macro().steps[1]);
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->relative);
    EXPECT_EQ(move->x, 640);
    EXPECT_EQ(move->y, -2);
}

// moveStep(2, 0) moves the last row to the front. With the cursor on the wait at row 2, removing
// row 0 shifts the cursor to 1 so that it stays on the wait. Removing a row that does not exist
// changes nothing.
TEST(MacroEditor, RemoveAndReorderKeepTheCursorOnItsStep) {
    auto editor = editing({macro::keyStep(true, 4), macro::waitStep(5), macro::keyStep(false, 4)});
    editor.moveStep(2, 0);
    EXPECT_EQ(codes(editor), (std::vector<std::uint8_t>{0x84, 0x83, kWaitShort}));
    editor.setCursor(2);
    editor.removeStep(0);
    EXPECT_EQ(codes(editor), (std::vector<std::uint8_t>{0x83, kWaitShort}));
    EXPECT_EQ(editor.cursor(), 1);
    editor.removeStep(5);  // no such row
    EXPECT_EQ(editor.macro().steps.size(), 2u);
}

// The insert, the type change and the removal are undone one step each, the type change included.
// Redoing all three restores both the steps and the type.
TEST(MacroEditor, UndoAndRedoRoundTrip) {
    auto editor = editing({macro::keyStep(true, 4)});
    const auto original = editor.macro().steps;
    editor.insert(macro::waitStep(20), 1);
    editor.cycleType();
    editor.removeStep(0);
    const auto edited = editor.macro().steps;
    const auto editedType = editor.macro().type;

    editor.undo();
    editor.undo();
    editor.undo();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.macro().steps, original);
    EXPECT_EQ(editor.macro().type, macro::kMacroOnce);

    editor.redo();
    editor.redo();
    editor.redo();
    EXPECT_FALSE(editor.canRedo());
    EXPECT_EQ(editor.macro().steps, edited);
    EXPECT_EQ(editor.macro().type, editedType);

    editor.undo();
    // Any new edit after an undo drops the redo history.
    editor.clear();  // a new edit forgets what could be redone
    EXPECT_FALSE(editor.canRedo());
}

// Starting from a run-once macro, each press moves to the next of three types, and the fourth
// press repeats the first.
TEST(MacroEditor, MacroTypeCycles) {
    auto editor = editing({});
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 4; ++i) {
        editor.cycleType();
        seen.push_back(editor.macro().type);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{9, 10, 8, 9}));
}

// forSlot puts the given default in place of an empty name. A type outside the three cycled ones
// (3) becomes 8, while 9 and 10 are kept.
TEST(MacroEditor, ASlotTakesADefaultNameAndAKnownMode) {
    const struct {
        std::string name;
        std::uint32_t type;
        std::string expectedName;
        std::uint32_t expectedType;
    } cases[] = {
        {"", 9, "Macro name", 9},
        {"Combo", 3, "Combo", 8},
        {"Combo", 10, "Combo", 10},
    };
    for (const auto& c : cases) {
        MacroEditorState editor;
        editor.open(macroOf(c.name, c.type, {}));
        const auto stored = editor.forSlot("Macro name");
        EXPECT_EQ(stored.name, c.expectedName);
        EXPECT_EQ(stored.type, c.expectedType);
    }
}

// Numbers are zero-padded to four digits, and longer numbers are shown in full, not cut.
TEST(MacroEditor, RowNumbers) {
    EXPECT_EQ(rowNumber(0), "0000");
    EXPECT_EQ(rowNumber(42), "0042");
    EXPECT_EQ(rowNumber(12345), "12345");
}

}  // namespace
}  // namespace tq58n::ui
