#include "app/injected_input.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "device/vendor_notifications.h"

namespace tq58n::app {
namespace {

constexpr std::size_t kLargestReport = 1000;  // raw input of this size or more is ignored

}  // namespace

void InjectedInput::OnTiltTouchNotification(std::span<const std::uint8_t> report) {
    if (report.size() >= kLargestReport) return;
    // The tilt byte must be there: a shorter report is ignored rather than read past its end.
    const std::optional<device::TiltTouchReport> decoded = device::decodeTiltTouch(report);
    if (!decoded) return;
    const bool touch = decoded->touchHeld;
    const int tilt = decoded->tilt;
    {
        std::lock_guard lock(mutex_);
        if (touch != touch_) {
            touch_ = touch;
            ++touchChanges_;
            touchWake_.notify_all();
        }
        // Saturating: a flood of tilts never wraps the direction around.
        const long sum = static_cast<long>(tiltSum_) + tilt;
        tiltSum_ = static_cast<int>(std::clamp<long>(sum, std::numeric_limits<int>::min() / 120,
                                                     std::numeric_limits<int>::max() / 120));
    }
    tiltWake_.notify_all();
}

bool InjectedInput::deliverTilt() {
    int notches = 0;
    {
        std::lock_guard lock(mutex_);
        notches = std::exchange(tiltSum_, 0);
    }
    if (notches == 0) return false;
    // Nothing to do when the injector fails: the tilt is gone as a lost wheel notch would be.
    (void)injector_.scrollHorizontally(notches);
    return true;
}

void InjectedInput::runTiltWorker() {
    while (!quit_.isSet()) {
        {
            std::unique_lock lock(mutex_);
            tiltWake_.wait(lock, [this] { return tiltSum_ != 0 || quit_.isSet(); });
        }
        if (quit_.isSet()) break;
        (void)deliverTilt();
    }
}

void InjectedInput::runTouchWorker() {
    unsigned seen = 0;
    while (!quit_.isSet()) {
        {
            std::unique_lock lock(mutex_);
            touchWake_.wait(lock, [&] { return touchChanges_ != seen || quit_.isSet(); });
            seen = touchChanges_;
        }
        if (quit_.isSet()) break;
        touchGesture();
    }
}

void InjectedInput::touchGesture() {
    if (!touchHeld()) return;
    const auto desktop = pointer_.desktopSize();
    platform::DesktopPoint at = pointer_.position().value_or(platform::DesktopPoint{});
    // Injection failures are not reported: the contact simply does not appear.
    (void)injector_.touchDown(at, desktop);
    sleeper_.sleepMs(kTouchStepMs);
    while (touchHeld() && !quit_.isSet()) {
        if (const auto now = pointer_.position()) at = *now;
        (void)injector_.touchMove(at, desktop);
        sleeper_.sleepMs(kTouchStepMs);
    }
    (void)injector_.touchUp();
    sleeper_.sleepMs(kTouchStepMs);
}

void InjectedInput::wake() {
    std::lock_guard lock(mutex_);
    tiltWake_.notify_all();
    touchWake_.notify_all();
}

int InjectedInput::pendingTilt() const {
    std::lock_guard lock(mutex_);
    return tiltSum_;
}

bool InjectedInput::touchHeld() const {
    std::lock_guard lock(mutex_);
    return touch_;
}

platform::AccelerationOutcome ApplyAccelerationOff(platform::AccelerationControl& control,
                                                   config::UiEvents& events) {
    auto outcome = control.switchAccelerationOff();
    events.modelChanged(0, config::model_change::kShellSettings);
    return outcome;
}

void liftOffTestNudge(platform::InputInjector& injector) {
    // A nudge that does not arrive only spoils this one test move.
    (void)injector.nudgePointer(-120, 0);
}

}  // namespace tq58n::app
