// What the firmware does when one of the mouse's buttons is pressed: the functions that change
// the mouse's state or that the program completes on the PC send a notification; the others
// (clicks, keys, macros) are HID input that the virtual mouse does not produce.

#include <algorithm>

#include "device/memory_map.h"
#include "emulator/mouse_firmware.h"

namespace tq58n::emulator {

namespace layout = device::memory_map;

namespace {

// Function types of a button assignment that the firmware reports to the program.
constexpr std::uint8_t kFactoryDefault = 0;
constexpr std::uint8_t kHidKey1 = 2;  // p1 1: virtual touch
constexpr std::uint8_t kHidKey2 = 3;  // p1 1: launch (window request)
constexpr std::uint8_t kMacro = 8;    // 8 to 10 with p3 = 255: built-in functions
constexpr std::uint8_t kMacroFirekey = 10;
constexpr std::uint8_t kDpiUp = 12;
constexpr std::uint8_t kDpiDown = 13;
constexpr std::uint8_t kDpiLoop = 14;
constexpr std::uint8_t kProfileSwitch = 17;

constexpr std::uint8_t kBuiltInMarker = 255;
constexpr int kTiltLeft = 0;
constexpr int kTiltRight = 10;

constexpr int kLevelBits = 8;  // the DPI state byte has three bits for the level

// Types 2 and 3 are the program-side functions (virtual touch, launch) only with parameters
// 1, 0, 0; other parameters name functions of the mouse itself.
bool isVirtualKey(const ButtonBytes& function) {
    return function.p1 == 1 && function.p2 == 0 && function.p3 == 0;
}

}  // namespace

ButtonBytes MouseFirmware::assignment(int button) const {
    const int profile = live_.profile;
    const ButtonBytes stored{peek(layout::buttonTypeAddress(profile, button)),
                             peek(layout::buttonP1Address(profile, button)),
                             peek(layout::buttonP2Address(profile, button)),
                             peek(layout::buttonP3Address(profile, button))};
    return stored.type == kFactoryDefault ? config_.factoryButtons[button] : stored;
}

// A level takes part in DPI stepping when the mouse has it and, if any mask bit is set, its
// bit is set.
bool MouseFirmware::levelEnabled(int level) const {
    if (level < 0 || level >= config_.dpiLevelCount || level >= kLevelBits) return false;
    const int mask = live_.dpiState >> 3;
    return mask == 0 || (mask & (1 << level)) != 0;
}

bool MouseFirmware::profileEnabled(int profile) const {
    const std::uint32_t record = layout::profileAddress(profile);
    return peek(record + layout::record::kState) == layout::kProfileEnabled &&
           peek(record + layout::record::kMarker) == layout::kProfileEnabled;
}

// Moves to the next enabled level up (+1) or down (-1); at the end it stays, or wraps around
// when wrap is set. Gives whether the level changed.
bool MouseFirmware::stepLevel(int direction, bool wrap) {
    const int current = live_.dpiState & 0x07;
    for (int distance = 1; distance < kLevelBits; ++distance) {
        int level = current + direction * distance;
        if (wrap) level = (level % kLevelBits + kLevelBits) % kLevelBits;
        if (level < 0 || level >= kLevelBits) break;
        if (levelEnabled(level)) {
            live_.dpiState = static_cast<std::uint8_t>((live_.dpiState & ~0x07) | level);
            return true;
        }
    }
    return false;
}

// Moves to the next enabled profile, wrapping around; stays when no other one is enabled.
bool MouseFirmware::switchProfile() {
    const int count = config_.profileCount;
    for (int distance = 1; distance < count; ++distance) {
        const int profile = (live_.profile + distance) % count;
        if (profileEnabled(profile)) {
            live_.profile = profile;
            return true;
        }
    }
    return false;
}

Notification MouseFirmware::statusNotification() const {
    const int level = live_.dpiState & 0x07;
    StatusFields status;
    status.level = static_cast<std::uint8_t>(level);
    status.xStep = peek(layout::dpiLevelAddress(level));
    status.yStep = peek(layout::dpiLevelAddress(level) + 1);
    status.profile = static_cast<std::uint8_t>(live_.profile);
    status.liftCalibration = live_.liftCalibration;
    return emulator::statusNotification(status);
}

std::vector<Notification> MouseFirmware::press(int button) {
    if (button < 0 || button >= kButtonCount) return {};
    const ButtonBytes function = assignment(button);

    switch (function.type) {
        // The status is reported on every press of a DPI or profile button, also when the
        // mouse is already at the end of its levels, so that the program shows where it is.
        case kDpiUp:
            stepLevel(+1, false);
            return {statusNotification()};
        case kDpiDown:
            stepLevel(-1, false);
            return {statusNotification()};
        case kDpiLoop:
            stepLevel(+1, true);
            return {statusNotification()};
        case kProfileSwitch:
            switchProfile();
            return {statusNotification()};
        case kHidKey1:
            if (!isVirtualKey(function)) return {};
            live_.touchHeld = !live_.touchHeld;
            return {tiltTouchNotification(live_.touchHeld, 0)};
        case kHidKey2:
            if (!isVirtualKey(function)) return {};
            return {windowRequestNotification()};
        default:
            break;
    }

    // Tilt is a built-in function of the macro types; the program stores it as type 8 on the
    // wheel buttons and as type 10 elsewhere.
    if (function.type >= kMacro && function.type <= kMacroFirekey &&
        function.p3 == kBuiltInMarker) {
        const int number = function.p1 | (function.p2 << 8);
        if (number == kTiltLeft) return {tiltTouchNotification(live_.touchHeld, -1)};
        if (number == kTiltRight) return {tiltTouchNotification(live_.touchHeld, +1)};
    }
    return {};
}

}  // namespace tq58n::emulator
