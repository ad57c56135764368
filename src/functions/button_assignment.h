#pragma once
// What one button of one profile does: a function type and three parameter bytes, stored in the
// mouse's profile records and shown on the button.

#include <cstdint>

namespace tq58n::functions {

struct ButtonAssignment {
    std::uint8_t type = 0;
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
    std::uint8_t p3 = 0;
    friend bool operator==(const ButtonAssignment&, const ButtonAssignment&) = default;
};

// Function type codes. Types the software does not interpret are kept and written back as read.
namespace type {
inline constexpr std::uint8_t kDefault = 0;
inline constexpr std::uint8_t kNoFunction = 1;
inline constexpr std::uint8_t kHidKey1 = 2;  // p1 = 1: virtual touch
inline constexpr std::uint8_t kHidKey2 = 3;  // p1 = 1: launch
inline constexpr std::uint8_t kMouse = 4;
inline constexpr std::uint8_t kKeyboard = 5;
inline constexpr std::uint8_t kMultimedia = 6;
inline constexpr std::uint8_t kMacroOnce = 8;
inline constexpr std::uint8_t kMacroLoop = 9;
inline constexpr std::uint8_t kMacroFirekey = 10;
inline constexpr std::uint8_t kDpiUp = 12;
inline constexpr std::uint8_t kDpiDown = 13;
inline constexpr std::uint8_t kDpiLoop = 14;
inline constexpr std::uint8_t kDpiFirekey = 15;
inline constexpr std::uint8_t kAdjustLift = 18;
inline constexpr std::uint8_t kProfileSwitch = 17;
inline constexpr std::uint8_t kAngleSnapping = 20;
inline constexpr std::uint8_t kAdjustDpi = 21;
inline constexpr std::uint8_t kScrollHotkeyKeys = 24;
inline constexpr std::uint8_t kScrollHotkeyConsumer = 25;
inline constexpr std::uint8_t kLast = 26;  // highest code with a meaning
}  // namespace type

inline bool isMacroType(std::uint8_t type) {
    return type >= type::kMacroOnce && type <= type::kMacroFirekey;
}

// Macro types with p3 = 255 select a built-in function by p1 + 256 × p2.
inline constexpr std::uint8_t kBuiltInMarker = 255;
inline constexpr int kBuiltInTiltLeft = 0;
inline constexpr int kBuiltInTiltRight = 10;

// p1 of mouse functions and p3 of DPI firekey: one bit per mouse button.
namespace mouse_bit {
inline constexpr std::uint8_t kLeft = 0x01;
inline constexpr std::uint8_t kRight = 0x02;
inline constexpr std::uint8_t kMiddle = 0x04;
inline constexpr std::uint8_t kBackward = 0x08;
inline constexpr std::uint8_t kForward = 0x10;
}  // namespace mouse_bit

}  // namespace tq58n::functions
