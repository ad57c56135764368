/*
 * The fixed layout of the 420 × 230 dialog in its own coordinates. It gives rectangles for the
 * drawn buttons and for the real input widgets, the buttons each mode shows, hit testing, and the
 * pointer's shape. dialogHitTest builds its button list from visibleParts, so hidden buttons are
 * never hit. TextDialog uses it for presses, releases and the cursor.
 */
#include "ui/state/text_dialog_layout.h"

#include <algorithm>

namespace tq58n::ui {
namespace {

// 230 − 20 − 27 = 183: the buttons' bottom edge sits 20 above the dialog's bottom edge.
constexpr float kButtonsTop = kTextDialogHeight - 20 - kDialogButtonHeight;
constexpr float kFieldTop = 112;
constexpr float kFieldHeight = 28;
constexpr float kMargin = 30;
// 420 − 2 × 30 = 360.
constexpr float kFieldWidth = kTextDialogWidth - 2 * kMargin;

}  // namespace

Rect dialogElementRect(DialogElement element) {
    switch (element) {
        case DialogElement::TitleBar:
            return {0, 0, kTextDialogWidth, 36};
        case DialogElement::Ok:
            // OK spans x 200 to 290 and Cancel 300 to 390, leaving 10 between them and a 30 margin
            // on the right.
            return {kTextDialogWidth - kMargin - 190, kButtonsTop, 90, kDialogButtonHeight};
        case DialogElement::Cancel:
            return {kTextDialogWidth - kMargin - 90, kButtonsTop, 90, kDialogButtonHeight};
        case DialogElement::Test:
            return {kMargin, kButtonsTop, 90, kDialogButtonHeight};
        case DialogElement::StepDown:
            // Square step areas, as tall as the field row, at its left and right ends.
            return {kMargin, kFieldTop, kFieldHeight, kFieldHeight};
        case DialogElement::StepUp:
            return {kTextDialogWidth - kMargin - kFieldHeight, kFieldTop, kFieldHeight,
                    kFieldHeight};
        case DialogElement::None:
            break;
    }
    return {};
}

Rect dialogInputRect(DialogInput input, DialogMode mode) {
    const bool lift = mode == DialogMode::ManualLift || mode == DialogMode::LiftTest;
    switch (input) {
        case DialogInput::EditField:
            // In the lift modes the field leaves room for a step square plus 4 on each side: x 62,
            // width 360 − 64 = 296.
            if (lift) {
                return {kMargin + kFieldHeight + 4, kFieldTop, kFieldWidth - 2 * (kFieldHeight + 4),
                        kFieldHeight};
            }
            return {kMargin, kFieldTop, kFieldWidth, kFieldHeight};
        case DialogInput::NumberX:
            // The number fields and the list sit 40 above the field row, at y 72.
            return {kMargin, kFieldTop - 40, 170, kFieldHeight};
        case DialogInput::NumberY:
            return {kTextDialogWidth - kMargin - 170, kFieldTop - 40, 170, kFieldHeight};
        case DialogInput::Relative:
            return {kMargin, kFieldTop + 8, 170, 24};
        case DialogInput::Absolute:
            return {kTextDialogWidth - kMargin - 170, kFieldTop + 8, 170, 24};
        case DialogInput::List:
            return {kMargin, kFieldTop - 40, kFieldWidth, kFieldHeight};
    }
    return {};
}

std::vector<DialogElement> dialogButtons(const TextDialogFields& fields) {
    // The order of this list decides which button wins where rectangles overlap, because the hit
    // test takes the first match.
    std::vector<DialogElement> buttons{DialogElement::Ok, DialogElement::Cancel};
    const DialogParts parts = visibleParts(fields);
    if (parts.testButton) buttons.push_back(DialogElement::Test);
    if (parts.stepAreas) {
        buttons.push_back(DialogElement::StepDown);
        buttons.push_back(DialogElement::StepUp);
    }
    return buttons;
}

DialogElement dialogHitTest(Point point, const TextDialogFields& fields) {
    const std::vector<DialogElement> buttons = dialogButtons(fields);
    const auto hit = std::find_if(buttons.begin(), buttons.end(), [&](DialogElement element) {
        return dialogElementRect(element).contains(point);
    });
    if (hit != buttons.end()) return *hit;
    // The title bar counts only when no shown button contains the point.
    if (dialogElementRect(DialogElement::TitleBar).contains(point)) return DialogElement::TitleBar;
    return DialogElement::None;
}

DialogCursor dialogCursor(DialogElement hovered, bool movingWindow) {
    if (movingWindow) return DialogCursor::Move;
    // While the title bar is being dragged, the move cursor shows whatever is hovered.
    if (hovered == DialogElement::None || hovered == DialogElement::TitleBar) {
        return DialogCursor::Arrow;
    }
    return DialogCursor::Hand;
}

}  // namespace tq58n::ui
