#pragma once
// Where the text dialog draws its buttons, which of them each mode shows, and the pointer's
// shape over them. The edit field, the number fields, the radio buttons and the list are real
// input widgets placed at their rectangles; only the buttons and the title bar are drawn.

#include <vector>

#include "ui/state/geometry.h"
#include "ui/state/text_dialog_fields.h"

namespace tq58n::ui {

inline constexpr float kTextDialogWidth = 420;
inline constexpr float kTextDialogHeight = 230;
inline constexpr float kDialogButtonHeight = 27;

enum class DialogElement { None, TitleBar, Ok, Cancel, Test, StepDown, StepUp };

enum class DialogInput { EditField, NumberX, NumberY, Relative, Absolute, List };

Rect dialogElementRect(DialogElement element);
Rect dialogInputRect(DialogInput input, DialogMode mode);

// OK and Cancel always; in the manual lift-off mode until the test starts also the test button
// and the two step areas beside the value.
std::vector<DialogElement> dialogButtons(const TextDialogFields& fields);

// A button under the point, else the title bar (which moves the dialog), else nothing.
DialogElement dialogHitTest(Point point, const TextDialogFields& fields);

enum class DialogCursor { Arrow, Hand, Move };

// The hand over a button; the move cursor while the title bar is dragged.
DialogCursor dialogCursor(DialogElement hovered, bool movingWindow);

}  // namespace tq58n::ui
