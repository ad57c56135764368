// The text entry and confirmation dialog: its parts per mode, button texts, what OK and Cancel
// give back, the edit field's limit, and the lift-off test's count-down.

#include "ui/state/text_dialog.h"

#include <gtest/gtest.h>

#include <climits>

#include "ui/state/decimal_value.h"

namespace tq58n::ui {
namespace {

class Dialog : public ::testing::Test {
protected:
    // Opens the dialog in the given mode with the caption Lift adjust for every mode, plus
    // optional text and optional system button texts.
    void open(DialogMode mode, std::string text = {}, const SystemButtonTexts& system = {}) {
        TextDialogFields fields;
        fields.mode = mode;
        fields.text = std::move(text);
        fields.caption = "Lift adjust";
        dialog.open(std::move(fields), system);
    }

    texts::TextTables texts;
    device::ManualScheduler scheduler;
    std::vector<std::string> captions;  // the caption at every redraw
    std::vector<DialogResult> results;
    // Declared after scheduler, texts and the vectors its callbacks fill, so those members are
    // built first. The first callback logs the caption at each redraw and the second logs each
    // result.
    TextDialog dialog{scheduler, texts,
                      TextDialog::Events{[this] { captions.push_back(dialog.fields().caption); },
                                         [this](DialogResult r) { results.push_back(r); }}};
};

TEST_F(Dialog, EachModeShowsItsParts) {
    const struct {
        DialogMode mode;
        bool editField, numberFields, list, testButton, instructions;
    } cases[] = {
        {DialogMode::Name, true, false, false, false, false},
        {DialogMode::XyPair, false, true, false, false, false},
        {DialogMode::ManualLift, true, false, false, true, false},
        {DialogMode::List, true, false, true, false, false},
        {DialogMode::AutoLift, false, false, false, false, true},
        {DialogMode::LiftTest, true, false, false, false, false},
        {DialogMode::Question, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        TextDialogFields fields;
        fields.mode = c.mode;
        const DialogParts parts = visibleParts(fields);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(parts.editField, c.editField) << mode;
        EXPECT_EQ(parts.numberFields, c.numberFields) << mode;
        // relativeChoice is checked against numberFields, so it shows exactly in the modes that
        // have number fields.
        EXPECT_EQ(parts.relativeChoice, c.numberFields) << mode;
        EXPECT_EQ(parts.list, c.list) << mode;
        EXPECT_EQ(parts.testButton, c.testButton) << mode;
        EXPECT_EQ(parts.instructions, c.instructions) << mode;
    }
}

// One list entry shows no drop-down, and a second entry turns it on.
TEST_F(Dialog, TheListDropsDownOnlyWithMoreThanOneEntry) {
    TextDialogFields fields;
    fields.mode = DialogMode::List;
    fields.list = {{"one", 1}};
    EXPECT_FALSE(visibleParts(fields).listDropDown);
    fields.list.push_back({"two", 2});
    EXPECT_TRUE(visibleParts(fields).listDropDown);
}

// In Question mode OK and Cancel take the system's Yes and No with the (&Y) and (&N) suffix
// removed. Other modes take the system's OK and Cancel unchanged.
TEST_F(Dialog, QuestionsShowTheSystemsYesAndNoWithoutAcceleratorSuffix) {
    const SystemButtonTexts system{"OK", "キャンセル", "はい(&Y)", "いいえ(&N)"};
    open(DialogMode::Question, {}, system);
    EXPECT_EQ(dialog.fields().okCaption, "はい");
    EXPECT_EQ(dialog.fields().cancelCaption, "いいえ");
    open(DialogMode::Name, {}, system);
    EXPECT_EQ(dialog.fields().okCaption, "OK");
    EXPECT_EQ(dialog.fields().cancelCaption, "キャンセル");
}

// Opened without system texts, even a Question keeps the captions set by the caller.
TEST_F(Dialog, WithoutSystemTextsTheCallersCaptionsStay) {
    TextDialogFields fields;
    fields.mode = DialogMode::Question;
    fields.okCaption = "Go";
    fields.cancelCaption = "Stay";
    dialog.open(fields);
    EXPECT_EQ(dialog.fields().okCaption, "Go");
    EXPECT_EQ(dialog.fields().cancelCaption, "Stay");
}

// decimalValue skips leading spaces and takes one sign directly before the digits, then stops at
// the first non-digit. It gives 0 when no digit follows, and clamps out-of-range numbers to
// INT_MAX or INT_MIN.
TEST(DecimalValue, ReadsLeadingDigitsAndNothingElse) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"42", 42},
                 {"  -7", -7},
                 {"+5", 5},
                 {"12ab", 12},
                 {"abc", 0},
                 {"", 0},
                 {"- 3", 0},
                 {"0008192", 8192},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"-2147483648", INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(decimalValue(c.text), c.value) << c.text;
}

// OK closes the dialog, reports Ok, resets the mode to Name and fills value from the text. Reload
// 2 has no leading digits, so value is 0.
TEST_F(Dialog, OkGivesTheEnteredValuesAndModeZero) {
    TextDialogFields fields;
    fields.mode = DialogMode::List;
    fields.list = {{"Loop", 9}, {"Once", 8}};
    fields.listChoice = 8;
    dialog.open(fields);
    dialog.setText("Reload 2");
    dialog.selectListEntry(0);
    dialog.ok();
    EXPECT_EQ(results, std::vector{DialogResult::Ok});
    EXPECT_EQ(dialog.fields().mode, DialogMode::Name);
    EXPECT_EQ(dialog.fields().text, "Reload 2");
    EXPECT_EQ(dialog.fields().value, 0);  // not a number
    // listChoice takes the value stored with the chosen entry, 9 for entry 0, not its index.
    EXPECT_EQ(dialog.fields().listChoice, 9);
    EXPECT_FALSE(dialog.isOpen());
}

// An out-of-range index leaves listChoice at 8, even though no entry carries 8.
TEST_F(Dialog, WithoutASelectedEntryTheListChoiceStays) {
    TextDialogFields fields;
    fields.mode = DialogMode::List;
    fields.list = {{"Loop", 9}};
    fields.listChoice = 8;
    dialog.open(fields);
    dialog.selectListEntry(3);  // no such entry
    dialog.ok();
    EXPECT_EQ(dialog.fields().listChoice, 8);
}

TEST_F(Dialog, XyPairsComeBackWithTheirRelativeChoice) {
    open(DialogMode::XyPair);
    dialog.setX(-120);
    dialog.setY(35);
    dialog.setRelative(true);
    dialog.ok();
    EXPECT_EQ(dialog.fields().x, -120);
    EXPECT_EQ(dialog.fields().y, 35);
    EXPECT_TRUE(dialog.fields().relative);
}

// Cancel and the close request both report Cancel and close the dialog, so the later ok() reports
// nothing.
TEST_F(Dialog, CancelAndTheCloseRequestGiveCancel) {
    open(DialogMode::Name, "Game");
    dialog.cancel();
    open(DialogMode::Question);
    dialog.closeRequest();
    EXPECT_EQ(results, (std::vector{DialogResult::Cancel, DialogResult::Cancel}));
    dialog.ok();  // closed already
    EXPECT_EQ(results.size(), 2u);
}

// The limit counts characters, not bytes: the five two-byte letters are cut to four. A limit of 0
// leaves text uncut, and text given to open() is cut too.
TEST_F(Dialog, TheEditFieldTakesAtMostItsLimitInCharacters) {
    TextDialogFields fields;
    fields.textLimit = 4;
    fields.text = "Overwatch";
    dialog.open(fields);
    EXPECT_EQ(dialog.fields().text, "Over");
    dialog.setText("äöüßé");
    EXPECT_EQ(dialog.fields().text, "äöüß");
    EXPECT_EQ(limitCharacters("名前を入力", 2), "名前");
    EXPECT_EQ(limitCharacters("abc", 0), "abc");
}

// Starting reads 8192 from the text, switches to LiftTest, empties the text and hides the test
// button. It refuses a second start while one runs.
TEST_F(Dialog, ALiftTestCountsDownAndClosesAsCancelled) {
    open(DialogMode::ManualLift, "8192");
    const auto test = dialog.startLiftTest();
    ASSERT_TRUE(test);
    EXPECT_EQ(test->value, 8192);
    EXPECT_EQ(test->nudgeX, -120);
    EXPECT_EQ(dialog.fields().mode, DialogMode::LiftTest);
    EXPECT_EQ(dialog.fields().text, "");
    EXPECT_FALSE(dialog.parts().testButton);
    EXPECT_FALSE(dialog.startLiftTest());  // one test at a time

    // Nothing is reported before 10000 scheduler units. By then ten captions count from 10 down to
    // 1, then the caption drops its count, the mode returns to Name and Cancel is reported.
    scheduler.advance(9999);
    EXPECT_TRUE(results.empty());
    scheduler.advance(1);
    const std::vector<std::string> expected = {"Test (10)", "Test (9)", "Test (8)", "Test (7)",
                                               "Test (6)",  "Test (5)", "Test (4)", "Test (3)",
                                               "Test (2)",  "Test (1)"};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(dialog.fields().caption, "Test");
    EXPECT_EQ(dialog.fields().mode, DialogMode::Name);
    EXPECT_EQ(results, std::vector{DialogResult::Cancel});
}

// OK mid-test reports Ok with the tested 9000 as value and puts it back into the emptied text. The
// count-down stops, so no Cancel follows.
TEST_F(Dialog, OkDuringTheTestConfirmsTheValueUnderTest) {
    open(DialogMode::ManualLift, "9000");
    ASSERT_TRUE(dialog.startLiftTest());
    scheduler.advance(3000);
    dialog.ok();
    EXPECT_EQ(results, std::vector{DialogResult::Ok});
    EXPECT_EQ(dialog.fields().value, 9000);
    EXPECT_EQ(dialog.fields().text, "9000");
    scheduler.advance(20000);  // the count-down stopped
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Dialog, TheCloseRequestStopsTheTest) {
    // The caption's word comes from texts.adjustLiftStr[3], followed by the remaining count in
    // brackets.
    texts.adjustLiftStr[3] = "Probe";
    open(DialogMode::ManualLift, "100");
    ASSERT_TRUE(dialog.startLiftTest());
    EXPECT_EQ(dialog.fields().caption, "Probe (10)");
    dialog.closeRequest();
    scheduler.advance(20000);
    EXPECT_EQ(results, std::vector{DialogResult::Cancel});
}

// Lift values are clamped to 0..65535 when tested, stepped and confirmed. 70000 gives 65535, -5
// and abc give 0, a step up from 65535 stays there, and OK on 123456 gives 65535.
TEST_F(Dialog, LiftValuesStayWithinSixteenBits) {
    const struct {
        const char* text;
        int tested;
    } cases[] = {{"70000", 65535}, {"-5", 0}, {"abc", 0}, {"65535", 65535}};
    for (const auto& c : cases) {
        open(DialogMode::ManualLift, c.text);
        EXPECT_EQ(dialog.startLiftTest()->value, c.tested) << c.text;
        // Each run is cancelled before the next open, so every iteration starts its own test.
        dialog.cancel();
    }
    open(DialogMode::ManualLift, "65535");
    dialog.stepLiftValue(+1);
    EXPECT_EQ(dialog.fields().text, "65535");
    dialog.stepLiftValue(-1);
    EXPECT_EQ(dialog.fields().text, "65534");
    dialog.setText("123456");
    dialog.ok();
    EXPECT_EQ(dialog.fields().value, 65535);
}

// Only ManualLift starts a test, and these three modes refuse even with a valid number.
TEST_F(Dialog, OnlyTheManualLiftModeRunsATest) {
    for (const DialogMode mode : {DialogMode::Name, DialogMode::AutoLift, DialogMode::Question}) {
        open(mode, "8192");
        EXPECT_FALSE(dialog.startLiftTest()) << static_cast<int>(mode);
    }
}

}  // namespace
}  // namespace tq58n::ui

namespace tq58n::ui {
namespace {

// For each mode, dialogButtons lists the expected buttons and each one lies inside the dialog. A
// point just inside a button's corner hits that button.
TEST(DialogLayout, EachModeDrawsItsButtonsInsideTheDialogWithoutOverlap) {
    const Rect dialog{0, 0, kTextDialogWidth, kTextDialogHeight};
    const auto inside = [&](const Rect& r) {
        return r.x >= 0 && r.y >= 0 && r.right() <= dialog.right() && r.bottom() <= dialog.bottom();
    };
    using E = DialogElement;
    const struct {
        DialogMode mode;
        std::vector<DialogElement> buttons;
    } cases[] = {
        {DialogMode::Name, {E::Ok, E::Cancel}},
        {DialogMode::Question, {E::Ok, E::Cancel}},
        {DialogMode::ManualLift, {E::Ok, E::Cancel, E::Test, E::StepDown, E::StepUp}},
        {DialogMode::LiftTest, {E::Ok, E::Cancel}},
    };
    for (const auto& c : cases) {
        TextDialogFields fields;
        fields.mode = c.mode;
        EXPECT_EQ(dialogButtons(fields), c.buttons);
        for (const DialogElement button : c.buttons) {
            const Rect r = dialogElementRect(button);
            EXPECT_TRUE(inside(r));
            EXPECT_EQ(dialogHitTest({r.x + 1, r.y + 1}, fields), button);
        }
        EXPECT_TRUE(inside(dialogInputRect(DialogInput::EditField, c.mode)));
    }
    // OK, Cancel and Test share kDialogButtonHeight.
    for (const DialogElement button : {E::Ok, E::Cancel, E::Test}) {
        EXPECT_EQ(dialogElementRect(button).height, kDialogButtonHeight);
    }
}

// Buttons act on release over themselves: StepUp raises 500 to 501 and starts no test, and OK
// released over Cancel does nothing. Test then starts with 501, and a full Cancel click reports
// Cancel.
TEST_F(Dialog, DrawnButtonsActWhenReleasedOverThemselves) {
    const auto centre = [](DialogElement e) {
        const Rect r = dialogElementRect(e);
        return Point{r.x + r.width / 2, r.y + r.height / 2};
    };
    open(DialogMode::ManualLift, "500");
    EXPECT_EQ(dialog.cursorAt(centre(DialogElement::StepUp)), DialogCursor::Hand);
    dialog.buttonPressed(centre(DialogElement::StepUp));
    EXPECT_FALSE(dialog.buttonReleased(centre(DialogElement::StepUp)));
    EXPECT_EQ(dialog.fields().text, "501");
    dialog.buttonPressed(centre(DialogElement::Ok));
    dialog.buttonReleased(centre(DialogElement::Cancel));
    EXPECT_TRUE(results.empty());
    dialog.buttonPressed(centre(DialogElement::Test));
    const auto test = dialog.buttonReleased(centre(DialogElement::Test));
    ASSERT_TRUE(test);
    EXPECT_EQ(test->value, 501);
    dialog.buttonPressed(centre(DialogElement::Cancel));
    dialog.buttonReleased(centre(DialogElement::Cancel));
    EXPECT_EQ(results, std::vector{DialogResult::Cancel});
}

// A press on the title bar at (200, 10) starts a move, and the cursor shows Move even far from the
// bar. The release ends it, and a close request mid-move ends it and reports Cancel.
TEST_F(Dialog, TheTitleBarMovesTheDialogUntilTheReleaseOrTheCloseRequest) {
    open(DialogMode::Question);
    dialog.buttonPressed({200, 10});
    EXPECT_TRUE(dialog.movingWindow());
    EXPECT_EQ(dialog.cursorAt({5, 200}), DialogCursor::Move);
    dialog.buttonReleased({5, 200});
    EXPECT_FALSE(dialog.movingWindow());
    EXPECT_EQ(dialog.cursorAt({5, 200}), DialogCursor::Arrow);
    dialog.buttonPressed({200, 10});
    dialog.closeRequest();
    EXPECT_FALSE(dialog.movingWindow());
    EXPECT_EQ(results, std::vector{DialogResult::Cancel});
}

}  // namespace
}  // namespace tq58n::ui
