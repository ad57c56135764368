/*
 * Drives the on-screen display. run blocks on the state until something is due; tick then draws
 * any dirty frame, sleeps 20 ms after a dirty tick or 60 ms otherwise, and applies one fade step.
 */
#include "app/display_worker.h"

namespace tq58n::app {

void DisplayWorker::tick() {
    const auto check = state_.takeDirty();
    if (check.frame) surface_.render(*check.frame);
    sleeper_.sleepMs(check.wasDirty ? kBusyTickMs : kIdleTickMs);
    switch (state_.fade(surface_.visible())) {
        case FadeAction::Show:
            surface_.show();
            break;
        case FadeAction::Hide:
            surface_.hide();
            break;
        case FadeAction::None:
            break;
    }
}

void DisplayWorker::run() {
    while (!quit_.isSet()) {
        // Idle, the worker sleeps until a notification comes rather than ticking.
        state_.waitUntilDue(surface_.visible());
        // Checked again after the wait, because wake() ends the wait when the program quits.
        if (quit_.isSet()) return;
        tick();
    }
}

}  // namespace tq58n::app
