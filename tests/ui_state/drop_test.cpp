// Dropping function list items on the mouse drawing.

#include "ui/state/drop_target.h"
#include "window_fixture.h"

namespace tq58n::ui {
namespace {

namespace type = functions::type;

// Adds nothing to MainWindowTest, so these tests work on the shared fixture's state, model and
// facts() and its connected and busy flags.
class Drop : public MainWindowTest {};

// Each case drags one function-list item over a point and checks the drop verdict and the cursor
// shape it implies: Accept shows DropAccept, and every other verdict shows DropRefuse.
TEST_F(Drop, HotSpotsAcceptWhatTheirButtonMayCarry) {
    const Point scrollUp = centreOf({ElementKind::HotSpot, hotSpotOfButton(14)});
    const Point scrollDown = centreOf({ElementKind::HotSpot, hotSpotOfButton(15)});
    const Point side1 = centreOf({ElementKind::HotSpot, hotSpotOfButton(3)});
    const Point left = centreOf({ElementKind::HotSpot, hotSpotOfButton(0)});
    // One row per case: a label for failure messages, the point dragged over, the function type of
    // the dragged item, and the verdict that itemDragged must leave behind.
    const struct {
        const char* name;
        Point at;
        std::uint8_t type;
        DropState expected;
    } cases[] = {
        {"DPI firekey on scroll up", scrollUp, type::kDpiFirekey, DropState::Refuse},
        {"profile switch on scroll down", scrollDown, type::kProfileSwitch, DropState::Refuse},
        {"adjust DPI on scroll down", scrollDown, type::kAdjustDpi, DropState::Refuse},
        {"a key on scroll up", scrollUp, type::kKeyboard, DropState::Accept},
        {"a loop macro on scroll up", scrollUp, type::kMacroLoop, DropState::Accept},
        {"DPI firekey on side 1", side1, type::kDpiFirekey, DropState::Accept},
        {"anything on the only left click", left, type::kMouse, DropState::Refuse},
        {"beside the drawing", {450, 560}, type::kMouse, DropState::Refuse},
    };
    // All cases run on the same state object one after another, so each itemDragged call must
    // replace the previous case's verdict; a verdict carried over from the previous case would
    // fail the next one.
    for (const auto& c : cases) {
        state.itemDragged(c.at, {c.type, 1, 0, 0}, facts());
        EXPECT_EQ(state.dropState(), c.expected) << c.name;
        EXPECT_EQ(state.cursor(facts()), c.expected == DropState::Accept ? CursorShape::DropAccept
                                                                         : CursorShape::DropRefuse)
            << c.name;
    }
}

// dropStateAt takes the page as an argument, so the same key over side 1 can be checked on two
// pages without switching tabs; it is accepted only on the button page.
TEST_F(Drop, NothingIsAcceptedWithoutAMouseWhileBusyOrOnAnotherPage) {
    const Point side1 = centreOf({ElementKind::HotSpot, hotSpotOfButton(3)});
    const functions::ButtonAssignment key{type::kKeyboard, 0, 4, 0};
    EXPECT_EQ(dropStateAt(side1, key, kButtonPage, facts()), DropState::Accept);
    EXPECT_EQ(dropStateAt(side1, key, kDpiPage, facts()), DropState::Refuse);
    busy = true;
    EXPECT_EQ(dropStateAt(side1, key, kButtonPage, facts()), DropState::Refuse);
    // busy is cleared before the connection is dropped, so that the last refusal comes from the
    // missing mouse alone.
    busy = false;
    connected = false;
    EXPECT_EQ(dropStateAt(side1, key, kButtonPage, facts()), DropState::Refuse);
}

// The intent names the current profile (2), the hot spot's button (5) and the dragged assignment
// unchanged, and a completed drop resets the drop state to None.
TEST_F(Drop, AnAcceptedDropAssignsTheItemToTheCurrentProfilesButton) {
    model.currentProfile = 2;
    const functions::ButtonAssignment key{type::kKeyboard, 0, 4, 0};
    const Point g1 = centreOf({ElementKind::HotSpot, hotSpotOfButton(5)});
    state.itemDragged(g1, key, facts());
    EXPECT_EQ(state.itemDropped(g1, key, facts()).intent,
              (Intent{intent::AssignDropped{2, 5, key}}));
    EXPECT_EQ(state.dropState(), DropState::None);
    const Point scrollUp = centreOf({ElementKind::HotSpot, hotSpotOfButton(14)});
    // The DPI firekey over scroll up is refused in the first test, so dropping it there must
    // produce no intent at all.
    EXPECT_FALSE(state.itemDropped(scrollUp, {type::kDpiFirekey, 8, 8, 0}, facts()).intent);
}

// The redraw flag follows the verdict. The first drag enters Accept, so it redraws. A move of one
// pixel inside the same hot spot keeps Accept, so it does not redraw. Moving beside the drawing
// switches to Refuse, so it redraws again.
TEST_F(Drop, OnlyAChangeOfTheDragStateRedraws) {
    const Point side1 = centreOf({ElementKind::HotSpot, hotSpotOfButton(3)});
    EXPECT_TRUE(state.itemDragged(side1, {type::kMouse, 1, 0, 0}, facts()).redraw);
    EXPECT_FALSE(
        state.itemDragged({side1.x, side1.y + 1}, {type::kMouse, 1, 0, 0}, facts()).redraw);
    EXPECT_TRUE(state.itemDragged({450, 560}, {type::kMouse, 1, 0, 0}, facts()).redraw);
}

// Even a Refuse verdict is a drag state, so clearing it in dragLeft asks for a redraw and gives
// the cursor back as the plain arrow.
TEST_F(Drop, LeavingTheWindowEndsTheDragState) {
    state.itemDragged({450, 560}, {type::kMouse, 1, 0, 0}, facts());
    EXPECT_TRUE(state.dragLeft().redraw);
    EXPECT_EQ(state.cursor(facts()), CursorShape::Arrow);
}

}  // namespace
}  // namespace tq58n::ui
