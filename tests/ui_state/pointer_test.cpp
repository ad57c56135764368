// Pointer input on the main window: what presses and releases ask for, the tab group, slider
// drags, hover, cursor and tool tip.

#include "ui/state/slider_values.h"
#include "window_fixture.h"

namespace tq58n::ui {
namespace {

// An empty subclass of the main window fixture, so these tests share its model, state, facts() and
// switches such as connected, osd and textDialogVisible under their own suite name.
class Pointer : public MainWindowTest {};

TEST_F(Pointer, EachControlAsksForItsCommand) {
    // Every case below is checked against a model with angle snapping switched off.
    model.angleSnapping = false;
    const struct {
        int control;
        Intent expected;
    } cases[] = {
        {control::kDpiTab, intent::SelectPage{kDpiPage, intent::FunctionList::Hide}},
        {control::kOtherTab, intent::SelectPage{kOtherPage, intent::FunctionList::Hide}},
        {control::kHide, intent::HideToTray{}},
        {control::kMinimise, intent::Minimise{}},
        {control::kXyIndependent, intent::ToggleXyIndependent{}},
        {control::kAngleSnapping, intent::ToggleAngleSnapping{}},
        {control::kBackup, intent::Backup{}},
        {control::kRestore, intent::Restore{}},
        {control::kReset, intent::Reset{}},
        {control::kFunctionList, intent::ShowFunctionList{}},
        {control::kOsd, intent::ToggleOsd{}},
        {control::kMacroEdit, intent::OpenMacroEditor{}},
        {control::kDisableAcceleration, intent::ToggleDisableAcceleration{}},
        {control::kAutoLift, intent::AutoAdjustLift{}},
        {control::kManualLift, intent::ManualAdjustLift{}},
    };
    for (const auto& c : cases) {
        // Controls placed on every page (kAllPages) are asked with page 0. The others are asked
        // with their own page from controlPlace, as if that page were showing.
        const int page = controlPlace(c.control).page;
        const auto intent =
            intentOf(controlElement(c.control), page == kAllPages ? 0 : page, facts(), false);
        // ASSERT ends the test at the first control that asks for nothing, and the streamed
        // control number names the failing row.
        ASSERT_TRUE(intent.has_value()) << c.control;
        EXPECT_EQ(*intent, c.expected) << c.control;
    }
}

// Both display states are reported by controlState, yet the click asks only for a toggle each
// time, never for a set value.
TEST_F(Pointer, SwitchingTheDisplayOffAndOnAsksEachTime) {
    goToPage(kOtherPage);
    for (const bool shown : {true, false}) {
        osd = shown;
        EXPECT_EQ(controlState(control::kOsd, state.page(), facts()), shown);
        EXPECT_EQ(click(controlElement(control::kOsd)).intent, (Intent{intent::ToggleOsd{}}));
    }
}

// Only a release over the element that was pressed gives an intent, and each release here clears
// pressed().
TEST_F(Pointer, ProfileRowsAndHotSpotsActOnAReleaseOverThePressedElement) {
    const struct {
        const char* name;
        Element press;
        Element release;
        std::optional<Intent> expected;
    } cases[] = {
        {"same row",
         {ElementKind::ProfileRow, 2},
         {ElementKind::ProfileRow, 2},
         intent::SelectProfile{2}},
        {"another row", {ElementKind::ProfileRow, 1}, {ElementKind::ProfileRow, 2}, std::nullopt},
        {"same hot spot",
         {ElementKind::HotSpot, 1},
         {ElementKind::HotSpot, 1},
         intent::OpenButtonSettings{0, 1}},
        {"another hot spot", {ElementKind::HotSpot, 1}, {ElementKind::HotSpot, 2}, std::nullopt},
        {"tab, released elsewhere",
         controlElement(control::kOtherTab),
         {ElementKind::HotSpot, 2},
         std::nullopt},
        {"nothing pressed", {}, {ElementKind::ProfileRow, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        // An empty Element tests false, so the nothing-pressed case presses at (450, 560), a point
        // the test treats as lying outside every element.
        const Point press = c.press ? centreOf(c.press) : Point{450, 560};
        EXPECT_FALSE(state.buttonPressed(press, facts()).intent) << c.name;
        // A tab pressed and then released over a hot spot yields nothing, so the release must
        // match the press and not just land on something clickable.
        EXPECT_EQ(state.buttonReleased(centreOf(c.release), facts()).intent, c.expected) << c.name;
        // The release resets pressed() to the empty Element, so one case cannot leak into the
        // next.
        EXPECT_EQ(state.pressed(), Element{}) << c.name;
    }
}

// hotSpotOfButton finds the hot spot from the button number, and the intent pairs that button with
// the model's current profile. That is profile 3 with button 15 here, and 0 with button 1 under
// the default model above.
TEST_F(Pointer, HotSpotsOpenTheCurrentProfilesButton) {
    model.currentProfile = 3;
    EXPECT_EQ(click(Element{ElementKind::HotSpot, hotSpotOfButton(15)}).intent,
              (Intent{intent::OpenButtonSettings{3, 15}}));
}

// Unlike rows and hot spots, these elements act on the press, and the matching release asks for
// nothing more.
TEST_F(Pointer, BoxesAndApplicationAreasActOnThePress) {
    // Only profile 2 gets an application path, so its switch toggles it, while profile 3's switch,
    // with no path, asks to choose one.
    model.profiles[2].application.path = "/usr/bin/game";
    const struct {
        Element element;
        Intent expected;
    } cases[] = {
        {{ElementKind::EnableBox, 0}, intent::ToggleProfileEnabled{0}},
        {{ElementKind::ApplicationSwitch, 2}, intent::ToggleApplication{2}},
        {{ElementKind::ApplicationSwitch, 3}, intent::ChooseApplication{3}},
        {{ElementKind::ApplicationEdit, 2}, intent::ReplaceApplication{2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(state.buttonPressed(centreOf(c.element), facts()).intent, c.expected);
        EXPECT_FALSE(state.buttonReleased(centreOf(c.element), facts()).intent);
    }
    goToPage(kDpiPage);
    EXPECT_EQ(state.buttonPressed(centreOf({ElementKind::LevelEnable, 3}), facts()).intent,
              (Intent{intent::ToggleDpiLevel{3}}));
    EXPECT_EQ(state.buttonPressed(centreOf({ElementKind::LevelSelect, 2}), facts()).intent,
              (Intent{intent::SelectDpiLevel{2}}));
}

// Dropping the connection between press and release is enough for the release to ask nothing, even
// over the pressed row.
TEST_F(Pointer, AReleaseAfterTheMouseWasRemovedDoesNothing) {
    state.buttonPressed(centreOf({ElementKind::ProfileRow, 1}), facts());
    connected = false;
    EXPECT_FALSE(state.buttonReleased(centreOf({ElementKind::ProfileRow, 1}), facts()).intent);
}

// The fixture starts on the button page, whose tab is already selected, so clicking it asks
// nothing. The same holds for the other tab once its page is shown.
TEST_F(Pointer, TabsSelectTheirPageAndTheSelectedTabDoesNothing) {
    EXPECT_FALSE(click(controlElement(control::kButtonTab)).intent);
    goToPage(kOtherPage);
    EXPECT_TRUE(controlState(control::kOtherTab, state.page(), facts()));
    EXPECT_FALSE(controlState(control::kButtonTab, state.page(), facts()));
    EXPECT_FALSE(click(controlElement(control::kOtherTab)).intent);
}

// Without the mouse a tab click neither asks for a page nor changes it, while hide and minimise
// still answer.
TEST_F(Pointer, WithoutAMouseOtherDoesNothingButHideAndMinimiseWork) {
    connected = false;
    EXPECT_FALSE(click(controlElement(control::kOtherTab)).intent);
    EXPECT_EQ(state.page(), kButtonPage);
    EXPECT_EQ(click(controlElement(control::kHide)).intent, (Intent{intent::HideToTray{}}));
    EXPECT_EQ(click(controlElement(control::kMinimise)).intent, (Intent{intent::Minimise{}}));
}

// The FunctionList field is Keep while the list is closed and ShowAgain when it was left open. The
// first test's table shows Hide when moving to another page.
TEST_F(Pointer, TheButtonPageShowsTheFunctionListAgainWhenItWasOpen) {
    goToPage(kDpiPage);
    EXPECT_EQ(click(controlElement(control::kButtonTab)).intent,
              (Intent{intent::SelectPage{kButtonPage, intent::FunctionList::Keep}}));
    click(controlElement(control::kFunctionList));
    EXPECT_TRUE(state.functionListOpen());
    goToPage(kOtherPage);
    EXPECT_EQ(click(controlElement(control::kButtonTab)).intent,
              (Intent{intent::SelectPage{kButtonPage, intent::FunctionList::ShowAgain}}));
    // Closing the list directly, not by a click, makes the next return ask for Keep, so the choice
    // reads the open state at click time.
    state.setFunctionListOpen(false);
    goToPage(kDpiPage);
    EXPECT_EQ(click(controlElement(control::kButtonTab)).intent,
              (Intent{intent::SelectPage{kButtonPage, intent::FunctionList::Keep}}));
}

// Going by the asserted intents, slider 2 maps onto values 1 to 200. The press at the left edge
// asks for 1, a move 50 px past the right end clamps to 200, and a move left of the track returns
// to 1.
TEST_F(Pointer, APressedSliderFollowsThePointerUntilTheRelease) {
    goToPage(kDpiPage);
    const Rect track = sliderPlace(2).track;  // level 1, X
    // The model holds 40, a value the drag never asks for, so shownSliderValue can tell the
    // dragged value from the stored one.
    model.dpi[1] = {40, 40};
    EXPECT_EQ(state.buttonPressed({track.x, track.y + 5}, facts()).intent,
              (Intent{intent::DragDpi{1, config::Axis::X, 1}}));
    // The y of 0 is off the track, yet the held slider still follows the pointer's x.
    EXPECT_EQ(state.pointerMoved({track.right() + 50, 0}, facts()).intent,
              (Intent{intent::DragDpi{1, config::Axis::X, 200}}));
    // The slider shows where it was dragged to before the model (on the device thread) has it.
    EXPECT_EQ(state.shownSliderValue(2, model), 200);
    // A move asks only when the mapped value changes from the last one asked for.
    EXPECT_FALSE(state.pointerMoved({track.right() + 80, 0}, facts()).intent);  // still 200
    EXPECT_EQ(state.pointerMoved({track.x - 10, 0}, facts()).intent,
              (Intent{intent::DragDpi{1, config::Axis::X, 1}}));
    // The release asks nothing and ends the drag, and draggedSlider() gives -1 when no slider is
    // held.
    EXPECT_FALSE(state.buttonReleased({track.right(), 0}, facts()).intent);
    EXPECT_EQ(state.draggedSlider(), -1);
    // Once released, the shown value falls back to the model's 40, since nothing here stored 200
    // in the model.
    EXPECT_EQ(state.shownSliderValue(2, model), 40);
    EXPECT_FALSE(state.pointerMoved({track.right(), track.y + 5}, facts()).intent);
}

// The lift value is 7, and the test relies on track.right() - 1 mapping to 7, so the press asks
// nothing. The drag has still begun, because the move to the left end asks for 0.
TEST_F(Pointer, PressingASliderAtItsValueAsksForNothing) {
    goToPage(kOtherPage);
    const SliderPlace& lift = sliderPlace(9);
    model.liftOffDistance = 7;
    EXPECT_FALSE(state.buttonPressed({lift.track.right() - 1, lift.track.y}, facts()).intent);
    EXPECT_EQ(state.pointerMoved({lift.track.x, lift.track.y}, facts()).intent,
              (Intent{intent::DragLift{0}}));
}

// Losing the mouse mid-drag makes the next move ask nothing and drops the held slider.
TEST_F(Pointer, ASliderDragEndsWhenTheMouseGoesAway) {
    goToPage(kOtherPage);
    const Rect track = sliderPlace(8).track;
    state.buttonPressed({track.x + 1, track.y + 1}, facts());
    connected = false;
    EXPECT_FALSE(state.pointerMoved({track.right() - 1, track.y + 1}, facts()).intent);
    EXPECT_EQ(state.draggedSlider(), -1);
}

// sliderValueAt clamps points beyond either end to 0 or 7, and the track's midpoint gives 4.
TEST(SliderValues, MapTheTrackOntoTheRange) {
    const SliderPlace& rate = sliderPlace(8);
    const SliderRange range{0, 7};
    const struct {
        float x;
        int value;
    } cases[] = {{rate.track.x - 30, 0},
                 {rate.track.x, 0},
                 {rate.track.x + rate.track.width / 2, 4},
                 {rate.track.right() - 1, 7},
                 {rate.track.right() + 30, 7}};
    for (const auto& c : cases) EXPECT_EQ(sliderValueAt(rate, range, c.x), c.value) << c.x;
    // For each value, the handle x from sliderHandleX maps back to that value, so the drawn handle
    // and hit testing agree.
    for (int value = 0; value <= 7; ++value) {
        EXPECT_EQ(sliderValueAt(rate, range, sliderHandleX(rate, range, value)), value);
    }
}

// Only a change of hovered element redraws. A one-pixel move inside the same row keeps the hover
// without a redraw, and leaving clears the hover and redraws.
TEST_F(Pointer, HoverRedrawsOnChangeAndLeavingClearsIt) {
    const Point row = centreOf({ElementKind::ProfileRow, 1});
    EXPECT_TRUE(state.pointerMoved(row, facts()).redraw);
    EXPECT_FALSE(state.pointerMoved({row.x + 1, row.y}, facts()).redraw);
    EXPECT_EQ(state.hovered(), (Element{ElementKind::ProfileRow, 1}));
    EXPECT_TRUE(state.pointerLeft().redraw);
    EXPECT_EQ(state.hovered(), Element{});
}

// The hand shows only where a click would act. The text dialog forces the arrow, and the current
// profile's row and the selected tab, which ask nothing, show it too.
TEST_F(Pointer, TheHandShowsOverClickableElementsUnlessTheTextDialogIsOpen) {
    state.pointerMoved(centreOf({ElementKind::ProfileRow, 1}), facts());
    EXPECT_EQ(state.cursor(facts()), CursorShape::Hand);
    textDialogVisible = true;
    EXPECT_EQ(state.cursor(facts()), CursorShape::Arrow);
    textDialogVisible = false;
    state.pointerMoved(centreOf({ElementKind::ProfileRow, 0}), facts());  // current profile
    EXPECT_EQ(state.cursor(facts()), CursorShape::Arrow);
    state.pointerMoved(centreOf(controlElement(control::kButtonTab)), facts());  // selected tab
    EXPECT_EQ(state.cursor(facts()), CursorShape::Arrow);
}

// The Backup tip text is set before hovering, and the tip appears on the same move that changes
// the hover.
TEST_F(Pointer, AToolTipShowsOnHoverAndGoesAfterItsCountDown) {
    texts.buttonTipStr[4] = "Save the mouse's memory to a file";
    goToPage(kOtherPage);
    EXPECT_TRUE(state.pointerMoved(centreOf(controlElement(control::kBackup)), facts()).redraw);
    EXPECT_TRUE(state.toolTip().visible());
    EXPECT_EQ(state.toolTip().text(), texts.buttonTipStr[4]);
    // The first kToolTipTicks - 1 ticks only count down with no redraw. The tick numbered
    // kToolTipTicks hides the tip and redraws once, and later ticks do nothing.
    for (int tick = 1; tick < kToolTipTicks; ++tick) EXPECT_FALSE(state.toolTipTick().redraw);
    EXPECT_TRUE(state.toolTip().visible());
    EXPECT_TRUE(state.toolTipTick().redraw);
    EXPECT_FALSE(state.toolTip().visible());
    EXPECT_FALSE(state.toolTipTick().redraw);

    // Hovering an element without tip text hides Backup's tip instead of keeping it. Hovering
    // Backup again shows the tip anew, and leaving the window hides it.
    state.pointerMoved(centreOf(controlElement(control::kRestore)), facts());  // no tip text
    EXPECT_FALSE(state.toolTip().visible());
    state.pointerMoved(centreOf(controlElement(control::kBackup)), facts());
    EXPECT_TRUE(state.toolTip().visible());
    state.pointerLeft();
    EXPECT_FALSE(state.toolTip().visible());
}

}  // namespace
}  // namespace tq58n::ui
