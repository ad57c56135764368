// The write that follows each kind of edit in the main window. Clicks are sent at once; drags and
// switches restart a one-shot timer, so a drag sends one write after the user stops.

#include <algorithm>

#include "config/configuration_sync.h"

namespace tq58n::config {
namespace {

// A DPI step is sent as one byte, so 255 steps (12750 DPI) is the highest level a drag can reach.
constexpr std::uint8_t kMaxStep = 255;

bool validLevel(int level) {
    return level >= 0 && level < layout::kDpiLevelCount;
}
bool validProfile(int profile) {
    return profile >= 0 && profile < layout::kProfileCount;
}

}  // namespace

void ConfigurationSync::dragDpi(int level, Axis axis, int step) {
    if (!validLevel(level)) return;
    // The lower bound is 1, so a level never reaches 0 steps; for example, a drag to 300 is stored
    // as 255.
    step = std::clamp(step, 1, static_cast<int>(kMaxStep));
    s_.model.update(model_change::kDpi, [&](ConfigurationModel& model) {
        DpiLevel& dpi = model.dpi[static_cast<std::size_t>(level)];
        // When X and Y are not independent, a drag on either axis sets both axes to the same step.
        if (axis == Axis::X || !model.xyIndependent) dpi.x = step;
        if (axis == Axis::Y || !model.xyIndependent) dpi.y = step;
    });
    dpiDirty_[static_cast<std::size_t>(level)] = true;
    // Each drag restarts the 200 ms timer, so the write runs only after the drags stop. The dirty
    // flags collect every level dragged in the meantime, so all of them are written together.
    s_.scheduler.restart(timer::kDpiWrite, debounce::kDpiMs, [this] { writeDirtyDpiLevels(); });
}

void ConfigurationSync::writeDirtyDpiLevels() {
    // One snapshot is taken, so every dirty level is written from the same copy of the model.
    const ConfigurationModel model = s_.model.snapshot();
    for (int level = 0; level < layout::kDpiLevelCount; ++level) {
        const auto index = static_cast<std::size_t>(level);
        // The flag is cleared even while disconnected, so a level dragged without a mouse is
        // dropped and never written later.
        if (!std::exchange(dpiDirty_[index], false) || !s_.connection.connected()) continue;
        const auto x = static_cast<std::uint8_t>(model.dpi[index].x);
        const auto y = static_cast<std::uint8_t>(model.dpi[index].y);
        // Only the current level is also applied live; the other levels are only stored in memory.
        if (level == model.currentDpiLevel) s_.commands.setLiveResolution(level, x, y);
        const std::array<std::uint8_t, 2> steps{x, y};
        s_.commands.WriteBlock(layout::dpiLevelAddress(level), steps);
    }
}

void ConfigurationSync::writeOptionBits(std::uint8_t mask, std::uint8_t value,
                                        bool onlyWhenConnected) {
    if (onlyWhenConnected && !s_.connection.connected()) return;
    const auto current = s_.commands.ReadByte(layout::kOptionByte);
    // Building the byte from a lost answer would clear the other options in the mouse.
    if (!current.answered) return;
    // Only the masked field changes. For example, with current 0x13, mask 0x0E and value 0x06
    // (lift-off 3), the result is (0x13 & ~0x0E) | 0x06 = 0x17.
    const auto updated = static_cast<std::uint8_t>((current.value & ~mask) | (value & mask));
    s_.commands.WriteByte(layout::kOptionByte, updated);
    s_.commands.applyConfiguration();
}

void ConfigurationSync::dragReportRate(int position) {
    // The slider is inverted: position 7 gives interval 0 (1000 Hz) and position 0 gives interval
    // 7 (125 Hz).
    const int interval = 7 - std::clamp(position, 0, 7);
    s_.model.update(model_change::kOptions,
                    [&](ConfigurationModel& model) { model.reportInterval = interval; });
    s_.scheduler.restart(timer::kReportRateWrite, debounce::kOptionMs, [this] {
        // The timer reads the model when it fires, not the value of the drag, so the last position
        // wins.
        const int current = s_.model.read([](const auto& m) { return m.reportInterval; });
        // The product sends this one even without a mouse; the exchange then fails quietly.
        writeOptionBits(option_bits::kReportInterval, optionByte({false, 0, current}), false);
    });
}

void ConfigurationSync::dragLift(int distance) {
    distance = std::clamp(distance, 0, 7);
    s_.model.update(model_change::kOptions,
                    [&](ConfigurationModel& model) { model.liftOffDistance = distance; });
    s_.scheduler.restart(timer::kLiftWrite, debounce::kOptionMs, [this] {
        const int current = s_.model.read([](const auto& m) { return m.liftOffDistance; });
        // Only the lift-off field is filled in; the mask keeps the other option bits as the mouse
        // holds them.
        writeOptionBits(option_bits::kLiftOff, optionByte({false, current, 0}), true);
    });
}

void ConfigurationSync::toggleAngleSnapping() {
    s_.model.update(model_change::kOptions,
                    [](ConfigurationModel& model) { model.angleSnapping = !model.angleSnapping; });
    s_.scheduler.restart(timer::kAngleSnappingWrite, debounce::kOptionMs, [this] {
        const bool on = s_.model.read([](const auto& m) { return m.angleSnapping; });
        writeOptionBits(option_bits::kAngleSnapping, optionByte({on, 0, 0}), true);
    });
}

void ConfigurationSync::clickDpiLevel(int level) {
    if (!validLevel(level)) return;
    const bool changed = s_.model.update(model_change::kCurrent, [&](ConfigurationModel& model) {
        if (model.currentDpiLevel == level) return false;
        model.currentDpiLevel = level;
        return true;
    });
    // Clicking the level that is already current sends nothing.
    if (changed) s_.commands.setDpiState(static_cast<std::uint8_t>(level));
}

void ConfigurationSync::toggleDpiLevelMask(int level) {
    if (!validLevel(level)) return;
    const std::uint8_t state =
        s_.model.update(model_change::kCurrent, [&](ConfigurationModel& model) {
            model.dpiLevelMask ^= 1 << level;
            // For example, with mask 0b0101, toggling level 1 gives 0b0111; with current level 2
            // the byte is (7 << 3) | 2 = 0x3A. Before a load sets a level (-1), level 0 is used.
            return dpiStateByte(model.dpiLevelMask, std::max(model.currentDpiLevel, 0));
        });
    s_.commands.setDpiState(state);
}

void ConfigurationSync::clickProfile(int profile) {
    if (!validProfile(profile)) return;
    const bool changed = s_.model.update(model_change::kCurrent | model_change::kButtons,
                                         [&](ConfigurationModel& model) {
                                             if (model.currentProfile == profile) return false;
                                             model.currentProfile = profile;
                                             // The sole left-click button depends on the current
                                             // profile, so it is worked out again under the same
                                             // update.
                                             recomputeSoleLeftClick(model);
                                             return true;
                                         });
    if (changed) s_.commands.SelectProfile(profile);
}

void ConfigurationSync::toggleProfileEnabled(int profile) {
    if (!validProfile(profile)) return;
    const bool disabled = s_.model.update(model_change::kProfiles, [&](ConfigurationModel& model) {
        Profile& p = model.profiles[static_cast<std::size_t>(profile)];
        p.disabled = !p.disabled;
        return p.disabled;
    });
    // Only the byte at the record's start is written, and it is written at once with no connection
    // check or debounce.
    s_.commands.WriteByte(static_cast<std::uint16_t>(layout::profileAddress(profile)),
                          disabled ? layout::kProfileDisabled : layout::kProfileEnabled);
}

void ConfigurationSync::setXyIndependent(bool independent) {
    // Only the model changes; nothing is sent to the mouse.
    s_.model.update(model_change::kDpi,
                    [&](ConfigurationModel& model) { model.xyIndependent = independent; });
}

}  // namespace tq58n::config
