#pragma once
// Dropping a function list or macro list item on the mouse drawing: which hot spots take it.

#include <optional>

#include "functions/button_assignment.h"
#include "ui/state/geometry.h"
#include "ui/state/intents.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

enum class DropState { None = 0, Accept = 1, Refuse = 2 };

// Accept over a hot spot of the button page that may carry the item; Refuse anywhere else.
// The scroll-up and scroll-down hot spots refuse the functions the wheel buttons cannot carry;
// the hot spot of the profile's only left click refuses everything, so a drop never takes the
// last left click away. Nothing is accepted without a mouse or while the window is busy.
DropState dropStateAt(Point point, functions::ButtonAssignment item, int page,
                      const WindowFacts& facts);

// The assignment a drop at the point asks for, when the drop is accepted there.
std::optional<Intent> dropIntent(Point point, functions::ButtonAssignment item, int page,
                                 const WindowFacts& facts);

}  // namespace tq58n::ui
