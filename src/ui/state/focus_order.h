#pragma once
// Keyboard focus over the main window's drawn elements: Tab and Shift+Tab walk the clickable
// elements of the page in reading order and wrap around.

#include <vector>

#include "ui/state/element.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

// Every element of the page in focus order: the controls in table order (tabs first), then on
// the button page each profile row with its enable box and application areas, then the hot
// spots; on the DPI page each level's selection box, enable box and X and Y sliders; on the
// third page its sliders.
std::vector<Element> focusOrder(int page);

// The next clickable element after `current` (before it when `backwards`), or none when nothing
// on the page is clickable. From an element that is not on the page the walk starts at the
// first (or last) element.
Element nextFocus(Element current, bool backwards, int page, const WindowFacts& facts);

}  // namespace tq58n::ui
