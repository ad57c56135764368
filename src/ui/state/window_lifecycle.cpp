/*
 * Maps window and tray events to window actions. The quit flag separates ending the program from
 * hiding to the tray, and shownOnce_ limits bringing to the front to the first show.
 */
#include "ui/state/window_lifecycle.h"

namespace tq58n::ui {

WindowAction WindowLifecycle::windowShown() {
    if (shownOnce_) return WindowAction::None;
    shownOnce_ = true;
    if (hiddenStart_) {
        hiddenStart_ = false;
        return WindowAction::None;
    }
    return WindowAction::BringToFront;
}

WindowAction WindowLifecycle::cancelRequested() const {
    return quit_.isSet() ? WindowAction::EndMainLoop : WindowAction::HideToTray;
}

WindowAction WindowLifecycle::okRequested() const {
    return quit_.isSet() ? WindowAction::EndMainLoop : WindowAction::None;
}

WindowAction WindowLifecycle::trayCommand(TrayCommand command) {
    if (command == TrayCommand::Settings) return WindowAction::BringToFront;
    // Only a set() that returns true closes and ends; otherwise Quit does nothing.
    return quit_.set() ? WindowAction::CloseAndEnd : WindowAction::None;
}

}  // namespace tq58n::ui
