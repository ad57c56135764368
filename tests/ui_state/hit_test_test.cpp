// Which elements take clicks: the no-mouse and busy rules, the selected tab, the current profile,
// the only left click, the mouse's counts and feature variant, the hit-test order.

#include <functional>

#include "window_fixture.h"

namespace tq58n::ui {
namespace {

// One case: setUp changes the baseline model, connection, busy flag or identity, then the element
// is checked on the given page against the expected clickability.
struct ClickableCase {
    const char* name;
    std::function<void(config::ConfigurationModel&, bool& connected, bool& busy,
                       device::MouseIdentity&)>
        setUp;
    int page;
    Element element;
    bool clickable;
};

// Keeps the baseline unchanged, for cases that depend only on the default rules.
void idle(config::ConfigurationModel&, bool&, bool&, device::MouseIdentity&) {}
void noMouse(config::ConfigurationModel&, bool& connected, bool&, device::MouseIdentity&) {
    connected = false;
}
void busyWindow(config::ConfigurationModel&, bool&, bool& busy, device::MouseIdentity&) {
    busy = true;
}
void threeProfilesTwoLevels(config::ConfigurationModel& model, bool&, bool&,
                            device::MouseIdentity&) {
    model.profileCount = 3;
    model.dpiLevelCount = 2;
}
// Only sets the feature variant; the lambdas in kCases wrap it to fit the four-argument setUp
// signature.
void variant(int value, device::MouseIdentity& identity) {
    identity.featureVariant = value;
}

// Built once at namespace scope, so the table below and the drag test can share them.
const Element kOtherTab = controlElement(control::kOtherTab);
const Element kButtonTab = controlElement(control::kButtonTab);

// Slider indices follow 2 × level + axis, with Y as 1 (Slider 3 is "DPI settings 2 Y" in the
// keyboard test). So Slider 5 is the third level's Y, and with only two levels it is refused.
// Slider 8 sits on the other page and stays clickable whatever the level count.
const ClickableCase kCases[] = {
    {"tabs need a mouse", noMouse, 0, kOtherTab, false},
    {"hide works without a mouse", noMouse, 0, controlElement(control::kHide), true},
    {"minimise works without a mouse", noMouse, 0, controlElement(control::kMinimise), true},
    {"function list works without a mouse", noMouse, 0, controlElement(control::kFunctionList),
     true},
    {"OSD setting works without a mouse", noMouse, 2, controlElement(control::kOsd), true},
    {"backup needs a mouse", noMouse, 2, controlElement(control::kBackup), false},
    {"profile row needs a mouse", noMouse, 0, {ElementKind::ProfileRow, 1}, false},
    {"controls stay clickable while busy", busyWindow, 2, controlElement(control::kBackup), true},
    {"profile row waits while busy", busyWindow, 0, {ElementKind::ProfileRow, 1}, false},
    {"hot spot waits while busy", busyWindow, 0, {ElementKind::HotSpot, 1}, false},
    {"application switch waits while busy",
     busyWindow,
     0,
     {ElementKind::ApplicationSwitch, 1},
     false},
    {"level box waits while busy", busyWindow, 1, {ElementKind::LevelSelect, 0}, false},
    {"slider waits while busy", busyWindow, 1, {ElementKind::Slider, 0}, false},
    {"the selected tab is not clickable", idle, 0, kButtonTab, false},
    {"another tab is", idle, 0, kOtherTab, true},
    {"the current profile's row is not clickable", idle, 0, {ElementKind::ProfileRow, 0}, false},
    {"another profile's row is", idle, 0, {ElementKind::ProfileRow, 4}, true},
    {"the current profile's enable box is", idle, 0, {ElementKind::EnableBox, 0}, true},
    {"the only left click's hot spot is not clickable", idle, 0, {ElementKind::HotSpot, 0}, false},
    {"the right click's hot spot is", idle, 0, {ElementKind::HotSpot, 1}, true},
    {"the first profile has no application switch",
     idle,
     0,
     {ElementKind::ApplicationSwitch, 0},
     false},
    {"nor application edit", idle, 0, {ElementKind::ApplicationEdit, 0}, false},
    {"the fifth profile has both", idle, 0, {ElementKind::ApplicationEdit, 4}, true},
    {"rows beyond the profile count",
     threeProfilesTwoLevels,
     0,
     {ElementKind::ProfileRow, 3},
     false},
    {"their enable boxes", threeProfilesTwoLevels, 0, {ElementKind::EnableBox, 3}, false},
    {"levels beyond the level count",
     threeProfilesTwoLevels,
     1,
     {ElementKind::LevelEnable, 2},
     false},
    {"their sliders", threeProfilesTwoLevels, 1, {ElementKind::Slider, 5}, false},
    {"the report-rate slider", threeProfilesTwoLevels, 2, {ElementKind::Slider, 8}, true},
    {"elements of another page", idle, 1, {ElementKind::ProfileRow, 1}, false},
    {"angle snapping on feature variant 1",
     [](auto&, auto&, auto&, device::MouseIdentity& identity) { variant(1, identity); }, 2,
     controlElement(control::kAngleSnapping), false},
    {"angle snapping on feature variant 3",
     [](auto&, auto&, auto&, device::MouseIdentity& identity) { variant(3, identity); }, 2,
     controlElement(control::kAngleSnapping), true},
};

class Clickable : public MainWindowTest {};

// Every case first resets the model, connection, busy flag and identity, so one case's setUp
// cannot leak into the next. The hit test at the element's centre must then agree with
// isClickable: an element that cannot be clicked is never returned as the hit.
TEST_F(Clickable, FollowsTheWindowsRules) {
    for (const ClickableCase& c : kCases) {
        model = connectedModel();
        connected = true;
        busy = false;
        identity = {26, 2, 200};
        // The setUp runs after the reset, so it changes only the one fact its case is about.
        c.setUp(model, connected, busy, identity);
        EXPECT_EQ(isClickable(c.element, c.page, facts()), c.clickable) << c.name;
        const Element hit = hitTest(centreOf(c.element), c.page, facts());
        EXPECT_EQ(hit == c.element, c.clickable) << c.name;
    }
}

// The trailing true marks an item being dragged. Then the profile row is refused, while a tab that
// is clickable anyway stays clickable.
TEST_F(Clickable, WhileAnItemIsDraggedOnlyControlsAreHit) {
    EXPECT_FALSE(isClickable({ElementKind::ProfileRow, 1}, 0, facts(), true));
    EXPECT_TRUE(isClickable(kOtherTab, 0, facts(), true));
}

// An enable box or application switch is hit at its own centre even though it lies inside the row.
// A point 100 pixels in and 1 pixel below the top hits the row itself. The row's bottom edge is
// exclusive, so a point on it hits the empty Element.
TEST_F(Clickable, BoxesInsideAProfileRowAreFoundBeforeTheRow) {
    const Rect row = profileRowRect(2);
    EXPECT_EQ(hitTest(centreOf({ElementKind::EnableBox, 2}), 0, facts()),
              (Element{ElementKind::EnableBox, 2}));
    EXPECT_EQ(hitTest(centreOf({ElementKind::ApplicationSwitch, 2}), 0, facts()),
              (Element{ElementKind::ApplicationSwitch, 2}));
    EXPECT_EQ(hitTest({row.x + 100, row.y + 1}, 0, facts()), (Element{ElementKind::ProfileRow, 2}));
    EXPECT_EQ(hitTest({row.x + 100, row.bottom()}, 0, facts()), Element{});
}

}  // namespace
}  // namespace tq58n::ui
