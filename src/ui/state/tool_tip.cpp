/*
 * Tracks which control the pointer is over, loads that control's tip text and counts the tip's
 * remaining ticks down to zero. Each call reports whether the tip area needs a redraw.
 */
#include "ui/state/tool_tip.h"

#include "ui/state/controls.h"

namespace tq58n::ui {

bool ToolTip::hover(int control, const texts::TextTables& texts) {
    // Staying on the same control keeps the running countdown.
    if (control == control_) return false;
    const bool wasVisible = visible();
    control_ = control;
    text_.clear();
    countdown_ = 0;
    if (control >= 0 && control < control::kCount) {
        text_ = textOf(texts, controlPlace(control).tip);
        if (!text_.empty()) countdown_ = kToolTipTicks;
    }
    // A redraw is needed if a tip was shown before or is shown now.
    return wasVisible || visible();
}

bool ToolTip::tick() {
    if (countdown_ <= 0) return false;
    --countdown_;
    return countdown_ == 0;
}

}  // namespace tq58n::ui
