// The main window's element tables: every element inside the window, no unintended overlap,
// each element reachable at its own coordinates, captions for every control.

#include <set>

#include "functions/button_names.h"
#include "window_fixture.h"

namespace tq58n::ui {
namespace {

// Edges are half-open. A box at x 0 with width 10 ends at right() 10, and a box starting at x 10
// does not overlap it, because 10 < 10 is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// A hot spot has two rectangles, the clickable spot and its label, and both are checked. Every
// other kind has the single rectangle from boundsOf.
std::vector<Rect> rectsOf(Element element) {
    if (element.kind == ElementKind::HotSpot) {
        const HotSpot& spot = kHotSpots[static_cast<std::size_t>(element.index)];
        return {spot.spot, spot.label};
    }
    return {boundsOf(element)};
}

// The boxes and application areas of a profile row lie inside the row and are found first.
bool nestedInRow(Element inner, Element outer) {
    // The argument order matters. The caller passes the earlier element of hitTestOrder as inner,
    // so an overlap is allowed only when the box comes before its own row, never after it.
    return outer.kind == ElementKind::ProfileRow && inner.index == outer.index &&
           (inner.kind == ElementKind::EnableBox || inner.kind == ElementKind::ApplicationSwitch ||
            inner.kind == ElementKind::ApplicationEdit);
}

// Right and bottom edges may equal the window's edges, since those edges are exclusive; every
// rectangle of every element on every page is checked.
TEST(ElementTable, EveryElementLiesInsideTheWindow) {
    const Rect window{0, 0, kMainWindowWidth, kMainWindowHeight};
    for (int page = 0; page < kPageCount; ++page) {
        for (const Element& element : hitTestOrder(page)) {
            for (const Rect& r : rectsOf(element)) {
                EXPECT_TRUE(r.x >= window.x && r.y >= window.y && r.right() <= window.right() &&
                            r.bottom() <= window.bottom())
                    << "page " << page << " kind " << static_cast<int>(element.kind) << " index "
                    << element.index;
            }
        }
    }
}

// Every pair (i, j) with i < j on a page is compared through all of their rectangles. Any overlap
// must be a profile row's own box or application area listed before that row.
TEST(ElementTable, ElementsOfAPageOverlapOnlyWhereARowHoldsItsBoxes) {
    for (int page = 0; page < kPageCount; ++page) {
        const std::vector<Element> order = hitTestOrder(page);
        for (std::size_t i = 0; i < order.size(); ++i) {
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                bool overlapping = false;
                for (const Rect& a : rectsOf(order[i])) {
                    for (const Rect& b : rectsOf(order[j])) overlapping |= overlap(a, b);
                }
                if (!overlapping) continue;
                EXPECT_TRUE(nestedInRow(order[i], order[j]))
                    << "page " << page << ": " << static_cast<int>(order[i].kind) << "/"
                    << order[i].index << " overlaps " << static_cast<int>(order[j].kind) << "/"
                    << order[j].index;
            }
        }
    }
}

class ElementReach : public MainWindowTest {};

TEST_F(ElementReach, EveryClickableElementIsHitAtItsOwnCoordinates) {
    model.soleLeftClickButton = -1;
    int reached = 0;
    for (int page = 0; page < kPageCount; ++page) {
        for (const Element& element : hitTestOrder(page)) {
            if (!isClickable(element, page, facts())) continue;
            for (const Rect& r : rectsOf(element)) {
                // The centre and the top-left corner must hit the element itself. The point at
                // right() lies just outside the half-open rectangle, so it must hit something else
                // or nothing.
                EXPECT_EQ(hitTest({r.x + r.width / 2, r.y + r.height / 2}, page, facts()), element);
                EXPECT_EQ(hitTest({r.x, r.y}, page, facts()), element);
                EXPECT_NE(hitTest({r.right(), r.y}, page, facts()), element);
                ++reached;
            }
        }
    }
    // More rectangles must be reached than there are controls, so the loop has also reached
    // elements other than controls.
    EXPECT_GT(reached, control::kCount);
}

// Only Hide and Minimise may have an empty caption. A caption taken from ButtonStr must have its
// tip at the same index in ButtonTipStr.
TEST(ElementTable, ControlsHaveCaptionsAndTheirTipsArePairedByIndex) {
    const texts::TextTables texts;
    for (int c = 0; c < control::kCount; ++c) {
        const ControlPlace& place = controlPlace(c);
        const bool imageOnly = c == control::kHide || c == control::kMinimise;
        EXPECT_EQ(textOf(texts, place.caption).empty(), imageOnly) << c;
        if (place.caption.family == TextFamily::ButtonStr) {
            EXPECT_EQ(place.tip, (TextRef{TextFamily::ButtonTipStr, place.caption.index})) << c;
        }
    }
}

// Each hot spot's button must have a name and map back to the same entry through hotSpotOfButton.
// The set's size proves that no button appears twice, and button 7 has no hot spot, so its lookup
// gives -1.
TEST(ElementTable, TheTwelveHotSpotsAreTheTwelveNamedButtons) {
    const texts::TextTables texts;
    std::set<int> buttons;
    for (const HotSpot& spot : kHotSpots) {
        EXPECT_FALSE(functions::buttonName(texts, spot.button).empty()) << spot.button;
        buttons.insert(spot.button);
        EXPECT_EQ(kHotSpots[static_cast<std::size_t>(hotSpotOfButton(spot.button))].button,
                  spot.button);
    }
    EXPECT_EQ(buttons.size(), static_cast<std::size_t>(kHotSpotCount));
    EXPECT_EQ(hotSpotOfButton(7), -1);
}

// The drawing puts the tilt buttons beside the wheel and G1, G2 and G3 below it, top to bottom;
// each hot spot must sit on the part its button's name says.
TEST(ElementTable, EachHotSpotSitsOnThePartItsNameSays) {
    // Only buttons that have a hot spot may be passed: for any other button hotSpotOfButton gives
    // -1, and the cast would index far outside kHotSpots.
    auto spotOf = [](int button) {
        return kHotSpots[static_cast<std::size_t>(hotSpotOfButton(button))].spot;
    };
    const Rect wheel = spotOf(2);
    const Rect tiltLeft = spotOf(5);
    const Rect tiltRight = spotOf(6);
    // The tilts lie wholly left and right of the wheel. Each also crosses a strip 1 pixel high and
    // 900 wide along the wheel's top row, so they share a height with it.
    EXPECT_LE(tiltLeft.right(), wheel.x);
    EXPECT_GE(tiltRight.x, wheel.right());
    for (const Rect& tilt : {tiltLeft, tiltRight}) EXPECT_TRUE(overlap(tilt, {0, wheel.y, 900, 1}));
    const Rect scrollDown = spotOf(functions::kScrollDownButton);
    // The array order 9, 10, 8 is the expected order from top to bottom. Each must start no higher
    // than the bottom of the spot above it, beginning with scroll down, and share the wheel's left
    // edge.
    const int gButtons[] = {9, 10, 8};  // G1, G2, G3
    float top = scrollDown.bottom();
    for (const int g : gButtons) {
        EXPECT_GE(spotOf(g).y, top) << g;
        EXPECT_EQ(spotOf(g).x, wheel.x) << g;
        top = spotOf(g).bottom();
    }
}

// These rectangles pin one index of each indexed family to fixed pixels, so a change to any of
// these layouts must update the numbers here.
TEST(ElementTable, LevelBoxesAndApplicationAreasSitWhereTheWindowDrawsThem) {
    EXPECT_EQ(levelEnableRect(2), (Rect{80, 335, 16, 16}));
    EXPECT_EQ(levelSelectRect(2), (Rect{70, 290, 36, 36}));
    EXPECT_EQ(profileRowRect(4), (Rect{10, 405, 252, 35}));
    EXPECT_EQ(enableBoxRect(1), (Rect{18, 207, 15, 15}));
    EXPECT_EQ(applicationSwitchRect(3), (Rect{190, 344, 30, 19}));
    EXPECT_EQ(applicationEditRect(3), (Rect{223, 344, 30, 19}));
}

}  // namespace
}  // namespace tq58n::ui
