#pragma once
// Clicks on the tray icon. A single click opens the tray menu a little later (500 ms after a
// left click, so that a double click can cancel it; 10 ms after a right click); a double click
// shows the main window and opens no menu, also not for the release that follows it.
// User-interface thread only; the menu delay is timer 10 on the given scheduler.

#include <functional>
#include <vector>

#include "device/scheduler.h"

namespace tq58n::ui {

inline constexpr int kTrayMenuTimer = 10;
inline constexpr int kLeftClickMenuDelayMs = 500;
inline constexpr int kRightClickMenuDelayMs = 10;

enum class TrayEvent { LeftButtonUp, LeftDoubleClick, RightButtonUp };
enum class TrayAction { None, ShowMainWindow };

// What the tray host reports (Qt's activation reasons). The X11 tray reports a click when the
// button goes down and a double click for the second press, but no release after it; the
// double click therefore stands for both the double click and its release.
enum class TrayActivation { Trigger, Context, DoubleClick, MiddleClick };
std::vector<TrayEvent> trayEventsFor(TrayActivation activation);

class TrayClicks {
public:
    TrayClicks(device::Scheduler& scheduler, std::function<void()> openMenu);
    ~TrayClicks();
    TrayClicks(const TrayClicks&) = delete;
    TrayClicks& operator=(const TrayClicks&) = delete;

    TrayAction onEvent(TrayEvent event);
    TrayAction onActivated(TrayActivation activation);
    bool armed() const { return armed_; }

private:
    void release(int delayMs);

    device::Scheduler& scheduler_;
    std::function<void()> openMenu_;
    bool armed_ = true;
};

}  // namespace tq58n::ui
