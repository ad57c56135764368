/*
 * Holds the display's shared state under one mutex. OnStatusNotification and the setters change it
 * from the notification side; takeDirty and fade change it from the worker. A notification marks
 * the state dirty, flags a changed profile or level, and restarts the countdown. The worker raises
 * alpha during the countdown, lowers it afterwards, and clears the flags when it hides the window.
 */
#include "app/display_state.h"

#include <algorithm>

#include "device/vendor_notifications.h"

namespace tq58n::app {

void DisplayState::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

void DisplayState::setStepCount(int steps) {
    std::lock_guard lock(mutex_);
    stepCount_ = steps;
}

void DisplayState::setShown(int level, int profile) {
    std::lock_guard lock(mutex_);
    shownLevel_ = level;
    shownProfile_ = profile;
}

std::optional<int> DisplayState::OnStatusNotification(std::span<const std::uint8_t> report) {
    const std::optional<device::StatusReport> status = device::decodeStatusReport(report);
    if (!status) return std::nullopt;
    std::lock_guard lock(mutex_);
    x_ = status->xStep;
    y_ = status->yStep;
    std::optional<int> changedValue;
    // The value is given only on a change, so repeating the same value gives nothing.
    if (const int value = status->pageValue; value != pageValue_) {
        pageValue_ = value;
        changedValue = value;
    }
    const int level = status->level;
    const int profile = status->profile;
    if (profile != shownProfile_) {
        shownProfile_ = profile;
        // While disabled, the shown profile and level still follow the mouse but set no flag.
        if (enabled_) flags_ |= display_flag::kProfile;
    }
    if (level != shownLevel_) {
        shownLevel_ = level;
        if (enabled_) flags_ |= display_flag::kLevel;
    }
    // The scroll mode is marked whatever the setting; without a countdown it never shows.
    if (status->scrollMode) flags_ |= display_flag::kScrollMode;
    dirty_ = true;
    // Each enabled notification restarts the full hold of kDisplayTicks; while disabled, a running
    // countdown finishes undisturbed.
    if (enabled_) countdown_ = kDisplayTicks;
    changed_.notify_all();
    return changedValue;
}

bool DisplayState::due(bool windowVisible) const {
    std::lock_guard lock(mutex_);
    return dueLocked(windowVisible);
}

bool DisplayState::dueLocked(bool windowVisible) const {
    return dirty_ || countdown_ > 0 || alpha_ > 0 || windowVisible;
}

void DisplayState::waitUntilDue(bool windowVisible) {
    std::unique_lock lock(mutex_);
    // woken_ is never cleared, so after wake() every later wait returns at once.
    changed_.wait(lock, [&] { return woken_ || dueLocked(windowVisible); });
}

void DisplayState::wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
}

DisplayState::DirtyCheck DisplayState::takeDirty() {
    std::lock_guard lock(mutex_);
    DirtyCheck check;
    if (!dirty_) return check;
    dirty_ = false;
    check.wasDirty = true;
    // A frame is given only while a countdown runs or any alpha is left; a dirty mark on an
    // invisible panel draws nothing.
    if (countdown_ > 0 || alpha_ >= 1) check.frame = frameLocked();
    return check;
}

FadeAction DisplayState::fade(bool windowVisible) {
    std::lock_guard lock(mutex_);
    if (countdown_ > 0) {
        // Fades in 25 per tick, capped at 255: from 0 it reaches 250 after ten ticks and 255 on
        // the eleventh. Show is asked each countdown tick only while the window is hidden.
        alpha_ = std::min(255, alpha_ + kAlphaStep);
        --countdown_;
        dirty_ = true;
        return windowVisible ? FadeAction::None : FadeAction::Show;
    }
    if (alpha_ > 0) {
        dirty_ = true;
        // Fades out only after the countdown, 255 down to 0 in eleven ticks, the last step from 5
        // to 0.
        alpha_ = std::max(0, alpha_ - kAlphaStep);
        return FadeAction::None;
    }
    if (windowVisible) {
        // Flags reset only when the faded window is hidden, so panels accumulate over changes
        // until then.
        flags_ = 0;
        return FadeAction::Hide;
    }
    return FadeAction::None;
}

DisplayFrame DisplayState::frame() const {
    std::lock_guard lock(mutex_);
    return frameLocked();
}

DisplayFrame DisplayState::frameLocked() const {
    return {flags_, alpha_, shownProfile_, shownLevel_, x_, y_, stepCount_};
}

int DisplayState::countdown() const {
    std::lock_guard lock(mutex_);
    return countdown_;
}

int DisplayState::pageValue() const {
    std::lock_guard lock(mutex_);
    return pageValue_;
}

}  // namespace tq58n::app
