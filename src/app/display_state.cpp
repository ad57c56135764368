#include "app/display_state.h"

#include <algorithm>

namespace tq58n::app {
namespace {

constexpr std::size_t kStatusLength = 12;  // up to the device type in byte 11
constexpr int kHighestLevel = 4;           // level values 5-7 show as level 4
constexpr std::uint8_t kScrollModeBit = 0x80;

}  // namespace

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
    if (report.size() < kStatusLength) return std::nullopt;
    std::lock_guard lock(mutex_);
    x_ = report[3];
    y_ = report[4];
    std::optional<int> changedValue;
    if (const int value = report[8] * 256 + report[7]; value != pageValue_) {
        pageValue_ = value;
        changedValue = value;
    }
    const int level = std::min(report[2] & 7, kHighestLevel);
    const int profile = report[5];
    if (profile != shownProfile_) {
        shownProfile_ = profile;
        if (enabled_) flags_ |= display_flag::kProfile;
    }
    if (level != shownLevel_) {
        shownLevel_ = level;
        if (enabled_) flags_ |= display_flag::kLevel;
    }
    // The scroll mode is marked whatever the setting; without a countdown it never shows.
    if ((report[6] & kScrollModeBit) != 0) flags_ |= display_flag::kScrollMode;
    dirty_ = true;
    if (enabled_) countdown_ = kDisplayTicks;
    return changedValue;
}

DisplayState::DirtyCheck DisplayState::takeDirty() {
    std::lock_guard lock(mutex_);
    DirtyCheck check;
    if (!dirty_) return check;
    dirty_ = false;
    check.wasDirty = true;
    if (countdown_ > 0 || alpha_ >= 1) check.frame = frameLocked();
    return check;
}

FadeAction DisplayState::fade(bool windowVisible) {
    std::lock_guard lock(mutex_);
    if (countdown_ > 0) {
        alpha_ = std::min(255, alpha_ + kAlphaStep);
        --countdown_;
        dirty_ = true;
        return windowVisible ? FadeAction::None : FadeAction::Show;
    }
    if (alpha_ > 0) {
        dirty_ = true;
        alpha_ = std::max(0, alpha_ - kAlphaStep);
        return FadeAction::None;
    }
    if (windowVisible) {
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
