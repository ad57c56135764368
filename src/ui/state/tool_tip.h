#pragma once
// The tool tip of the hovered control (timer 7). Hovering a control whose tip text is not empty
// shows its tip and starts a count-down; each tick of the timer counts down, and at 0 the tip
// disappears. Leaving the control removes it at once.

#include <string>

#include "texts/text_tables.h"

namespace tq58n::ui {

inline constexpr int kToolTipTimer = 7;
inline constexpr int kToolTipTickMs = 100;
inline constexpr int kToolTipTicks = 50;  // the tip stays 5 seconds

class ToolTip {
public:
    // The pointer is now over this control (-1: over no control). True when the tip changed
    // and its area needs a redraw.
    bool hover(int control, const texts::TextTables& texts);
    // One tick of the timer. True when the tip just disappeared; the timer may stop.
    bool tick();

    bool visible() const { return countdown_ > 0; }
    bool timerRunning() const { return countdown_ > 0; }
    int control() const { return visible() ? control_ : -1; }
    const std::string& text() const { return text_; }

private:
    int control_ = -1;
    int countdown_ = 0;
    std::string text_;
};

}  // namespace tq58n::ui
