// Keyboard focus over the drawn elements, activation, slider keys and accessible descriptions.

#include <algorithm>

#include "ui/state/accessibility.h"
#include "ui/state/focus_order.h"
#include "window_fixture.h"

namespace tq58n::ui {
namespace {

// Adds tab-walking helpers to the main-window fixture; the second overload lets a test walk a
// fresh MainWindowState as well.
class Keyboard : public MainWindowTest {
protected:
    std::vector<Element> tabCycle(Key key) { return tabCycle(state, key); }
    // Records the focus after each press and stops once focus comes back to the first element
    // recorded, so each element appears once. The cap of 100 presses ends the walk if focus never
    // returns, and the focus held before the first press is not recorded unless the walk comes
    // back to it.
    std::vector<Element> tabCycle(MainWindowState& window, Key key) {
        std::vector<Element> seen;
        for (int i = 0; i < 100; ++i) {
            window.keyPressed(key, facts());
            if (!seen.empty() && window.focused() == seen.front()) break;
            seen.push_back(window.focused());
        }
        return seen;
    }
};

// The cycle must be exactly as long as the number of clickable entries in the button page's focus
// order. Every entry must itself be clickable.
TEST_F(Keyboard, TabVisitsEveryClickableElementOnceAndWraps) {
    const std::vector<Element> cycle = tabCycle(Key::Tab);
    int clickable = 0;
    for (const Element& e : focusOrder(kButtonPage)) clickable += isClickable(e, 0, facts());
    EXPECT_EQ(static_cast<int>(cycle.size()), clickable);
    EXPECT_EQ(cycle.front(), controlElement(control::kDpiTab));  // the selected tab is skipped
    for (const Element& e : cycle) EXPECT_TRUE(isClickable(e, 0, facts()));
}

// A fresh state is needed because the fixture's state has already walked the forward cycle.
// Walking backwards from the start gives last to first, so reversing it must reproduce the forward
// list.
TEST_F(Keyboard, ShiftTabWalksTheSameCycleBackwards) {
    std::vector<Element> forwards = tabCycle(Key::Tab);
    MainWindowState fresh{texts};
    std::vector<Element> backwards = tabCycle(fresh, Key::BackTab);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, forwards);
}

// Without a mouse, exactly these four controls take the focus, in this order, and the walk wraps
// after the fourth.
TEST_F(Keyboard, WithoutAMouseOnlyTheDeviceFreeControlsTakeTheFocus) {
    connected = false;
    const std::vector<Element> expected = {
        controlElement(control::kHide), controlElement(control::kMinimise),
        controlElement(control::kFunctionList), controlElement(control::kMacroEdit)};
    EXPECT_EQ(tabCycle(Key::Tab), expected);
}

// Activating a tab returns a page-selection intent and switches the state's page at once. So a
// second activation finds the selected tab, which cannot be clicked, and returns no intent.
TEST_F(Keyboard, ActivateClicksTheFocusedElement) {
    state.keyPressed(Key::Tab, facts());  // "DPI settings"
    EXPECT_EQ(state.keyPressed(Key::Activate, facts()).intent,
              (Intent{intent::SelectPage{kDpiPage, intent::FunctionList::Hide}}));
    EXPECT_EQ(state.page(), kDpiPage);
    EXPECT_FALSE(state.keyPressed(Key::Activate, facts()).intent);  // now the selected tab
}

// Right and Up raise the report-rate position by one, Left and Down lower it, and Home and End
// jump to 0 and 7. Activate on a slider gives no intent.
TEST_F(Keyboard, ArrowsHomeAndEndMoveTheFocusedSlider) {
    goToPage(kOtherPage);
    while (state.focused() != Element{ElementKind::Slider, 8}) state.keyPressed(Key::Tab, facts());
    model.reportInterval = 1;  // position 6
    const struct {
        Key key;
        std::optional<Intent> expected;
    } cases[] = {
        {Key::Right, intent::DragReportRate{7}}, {Key::Up, intent::DragReportRate{7}},
        {Key::Left, intent::DragReportRate{5}},  {Key::Down, intent::DragReportRate{5}},
        {Key::Home, intent::DragReportRate{0}},  {Key::End, intent::DragReportRate{7}},
        {Key::Activate, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(state.keyPressed(c.key, facts()).intent, c.expected);
        // Raising the revision tells the state that the model took the value over, so each key
        // starts again from position 6 rather than from the previous case's result.
        ++revision;  // the model took it over; the next key starts at position 6 again
    }
    model.reportInterval = 0;  // position 7: already at the end
    // From position 7 a further step up would leave the range, so no intent is given.
    EXPECT_FALSE(state.keyPressed(Key::Right, facts()).intent);
}

// Until the revision changes, the state steps on from its own last value, 20 then 21 then 22,
// although the model still holds 20. After a revision bump it starts from the model's value: 22
// down to 21, or 50 up to 51.
TEST_F(Keyboard, KeysGoOnFromTheLastValueWhileTheModelHasNotTakenItOver) {
    goToPage(kDpiPage);
    while (state.focused() != Element{ElementKind::Slider, 0}) state.keyPressed(Key::Tab, facts());
    model.dpi[0].x = 20;
    EXPECT_EQ(state.keyPressed(Key::Right, facts()).intent,
              (Intent{intent::DragDpi{0, config::Axis::X, 21}}));
    EXPECT_EQ(state.keyPressed(Key::Right, facts()).intent,
              (Intent{intent::DragDpi{0, config::Axis::X, 22}}));
    model.dpi[0].x = 22;  // the model caught up
    ++revision;
    EXPECT_EQ(state.keyPressed(Key::Left, facts()).intent,
              (Intent{intent::DragDpi{0, config::Axis::X, 21}}));
    model.dpi[0].x = 50;  // the mouse's own button changed it meanwhile
    ++revision;
    EXPECT_EQ(state.keyPressed(Key::Right, facts()).intent,
              (Intent{intent::DragDpi{0, config::Axis::X, 51}}));
}

// The checked states follow this setup: profile 2 is disabled, so enable box 1 is unchecked. The
// third profile's application has its flag set, so its switch is checked and reports "Game" as its
// value. The right-click hot spot reports its assigned text as both name and value.
TEST_F(Keyboard, ElementsTellTheirRoleNameAndState) {
    model.profiles[1].disabled = true;
    model.profiles[2].application = {"Game", "/usr/bin/game", true};
    model.profiles[0].buttons[1].text = "Right click";
    const struct {
        Element element;
        int page;
        AccessibleRole role;
        std::string name;
        std::string value;
        bool checked;
    } cases[] = {
        {controlElement(control::kButtonTab), 0, AccessibleRole::PageTab, "Button settings", "",
         true},
        {controlElement(control::kHide), 0, AccessibleRole::PushButton, "Hide", "", false},
        {controlElement(control::kOsd), 2, AccessibleRole::CheckBox, "Enable DPI / profile OSD", "",
         true},
        {controlElement(control::kAutoLift), 2, AccessibleRole::PushButton, "Auto", "", false},
        {{ElementKind::HotSpot, 1},
         0,
         AccessibleRole::PushButton,
         "Right click",
         "Right click",
         false},
        {{ElementKind::ProfileRow, 0}, 0, AccessibleRole::RadioButton, "Profile 1", "", true},
        {{ElementKind::EnableBox, 1}, 0, AccessibleRole::CheckBox, "Profile 2", "", false},
        {{ElementKind::ApplicationSwitch, 2},
         0,
         AccessibleRole::CheckBox,
         "Profile 3: Launch setting",
         "Game",
         true},
        {{ElementKind::LevelSelect, 1}, 1, AccessibleRole::RadioButton, "DPI settings 2", "", true},
        {{ElementKind::LevelEnable, 2}, 1, AccessibleRole::CheckBox, "DPI settings 3", "", true},
        {{ElementKind::Slider, 3}, 1, AccessibleRole::Slider, "DPI settings 2 Y", "2000", false},
        {{ElementKind::Slider, 8}, 2, AccessibleRole::Slider, "Report rate", "500Hz", false},
        {{ElementKind::Slider, 9}, 2, AccessibleRole::Slider, "Adjust lift", "0", false},
    };
    for (const auto& c : cases) {
        const AccessibleInfo info = accessibleInfo(c.element, c.page, facts(), texts);
        EXPECT_EQ(info.role, c.role) << c.name;
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.value, c.value) << c.name;
        EXPECT_EQ(info.checked, c.checked) << c.name;
        EXPECT_TRUE(info.enabled) << c.name;
    }
    // The only left click's hot spot is still described, but as disabled, unlike every element in
    // the table.
    EXPECT_FALSE(accessibleInfo({ElementKind::HotSpot, 0}, 0, facts(), texts).enabled);
}

}  // namespace
}  // namespace tq58n::ui
