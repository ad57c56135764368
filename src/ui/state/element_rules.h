#pragma once
// Which elements of the main window take clicks at the moment, in which order the window looks
// for them, and what activating one asks for.

#include <optional>
#include <vector>

#include "ui/state/element.h"
#include "ui/state/geometry.h"
#include "ui/state/intents.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

// On state of a control: the selected page tab, a ticked check box.
bool controlState(int control, int page, const WindowFacts& facts);

// Whether the element can be clicked now: shown on the page, present on this mouse, and
// allowed by the busy and no-mouse rules. A selected tab, the current profile's row and the hot
// spot of the profile's only left click are never clickable. While an item is dragged over the
// window only the controls are.
bool isClickable(Element element, int page, const WindowFacts& facts, bool dragging = false);

// Every element that belongs to the page, in hit-test order: controls, hot spots, application
// switches, enable boxes, application edit areas, level enable boxes, level selection boxes,
// profile rows, sliders.
std::vector<Element> hitTestOrder(int page);

bool containsPoint(Element element, Point point);
// The area the element is drawn in (for a hot spot: the spot on the mouse drawing).
Rect boundsOf(Element element);

// The first clickable element under the point, or none.
Element hitTest(Point point, int page, const WindowFacts& facts, bool dragging = false);

// What activating a clickable element asks for; nothing for sliders, which follow the drag.
// `functionListOpen` tells whether the function list window was open when the button page was
// left.
std::optional<Intent> intentOf(Element element, int page, const WindowFacts& facts,
                               bool functionListOpen);

}  // namespace tq58n::ui
