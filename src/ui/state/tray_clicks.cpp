/*
 * Turns tray activations into button events, and from them either shows the main window or opens
 * the menu after a delay on the scheduler's timer. A double click cancels any pending menu and
 * disarms the release that follows it.
 */
#include "ui/state/tray_clicks.h"

namespace tq58n::ui {

std::vector<TrayEvent> trayEventsFor(TrayActivation activation) {
    switch (activation) {
        case TrayActivation::Trigger:
            return {TrayEvent::LeftButtonUp};
        case TrayActivation::Context:
            return {TrayEvent::RightButtonUp};
        case TrayActivation::DoubleClick:
            // The double click is followed by its release here, and that release uses up the
            // disarm.
            return {TrayEvent::LeftDoubleClick, TrayEvent::LeftButtonUp};
        case TrayActivation::MiddleClick:
            break;
    }
    return {};
}

TrayClicks::TrayClicks(device::Scheduler& scheduler, std::function<void()> openMenu)
    : scheduler_(scheduler), openMenu_(std::move(openMenu)) {}

// The scheduled callback captures this, so it is cancelled before the object goes away.
TrayClicks::~TrayClicks() {
    scheduler_.cancel(kTrayMenuTimer);
}

void TrayClicks::release(int delayMs) {
    scheduler_.cancel(kTrayMenuTimer);
    // Only an armed release starts the timer. For DoubleClick, LeftDoubleClick sets armed_ false,
    // so the following LeftButtonUp starts nothing and re-arms for the next click.
    if (armed_) {
        scheduler_.restart(kTrayMenuTimer, delayMs, [this] {
            if (openMenu_) openMenu_();
        });
    }
    armed_ = true;
}

TrayAction TrayClicks::onEvent(TrayEvent event) {
    switch (event) {
        case TrayEvent::LeftButtonUp:
            release(kLeftClickMenuDelayMs);
            return TrayAction::None;
        case TrayEvent::RightButtonUp:
            release(kRightClickMenuDelayMs);
            return TrayAction::None;
        // A double click within 500 ms of the first click cancels that click's menu.
        case TrayEvent::LeftDoubleClick:
            scheduler_.cancel(kTrayMenuTimer);
            armed_ = false;
            return TrayAction::ShowMainWindow;
    }
    return TrayAction::None;
}

TrayAction TrayClicks::onActivated(TrayActivation activation) {
    TrayAction action = TrayAction::None;
    for (const TrayEvent event : trayEventsFor(activation)) {
        if (onEvent(event) == TrayAction::ShowMainWindow) action = TrayAction::ShowMainWindow;
    }
    return action;
}

}  // namespace tq58n::ui
