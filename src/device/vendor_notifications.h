#pragma once
// The input reports the mouse sends by itself on its vendor collection (usage page 0xFF23,
// usage 1), declared once for the program that reads them and the virtual mouse that sends
// them. Byte 0 is the report id, byte 1 the notification type. Every byte comes from outside the
// program, so the decoders check the length and the ranges before anything is taken.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "device/protocol.h"

namespace tq58n::device {

namespace notification {
inline constexpr std::uint8_t kReportId = 11;
inline constexpr std::size_t kReportSize = 16;  // what the mouse sends

inline constexpr std::size_t kReportIdByte = 0;
inline constexpr std::size_t kTypeByte = 1;

// Status (type 12) and window request (type 13): device type in byte 11, and bytes 1 to the
// last XOR to 0.
inline constexpr std::size_t kDeviceTypeByte = 11;
inline constexpr std::size_t kCheckedMinimumLength = kDeviceTypeByte + 1;

// Status.
inline constexpr std::size_t kLevelByte = 2;  // bits 0-2: active DPI level
inline constexpr std::size_t kXStepByte = 3;  // resolution of the active level, 50 DPI steps
inline constexpr std::size_t kYStepByte = 4;
inline constexpr std::size_t kProfileByte = 5;    // bits 0-2: active profile
inline constexpr std::size_t kFlagsByte = 6;      // bit 7: scroll-to-change-DPI mode
inline constexpr std::size_t kPageValueByte = 7;  // 16-bit, low byte first
inline constexpr std::uint8_t kScrollModeBit = 0x80;
inline constexpr int kHighestLevel = 4;  // level values 5-7 count as 4

// Window request.
inline constexpr std::size_t kWindowRequestByte = 2;  // 1: show the main window

// Tilt and touch: no checksum, recognised by bytes 0 and 1 alone.
inline constexpr std::size_t kTouchByte = 2;  // bit 0: virtual-touch button held
inline constexpr std::size_t kTiltByte = 9;   // signed tilt amount, positive to the right

static_assert(kCheckedMinimumLength < kReportSize);  // the checksum byte follows the device type
static_assert(kTiltByte < kReportSize);
}  // namespace notification

using NotificationReport = std::array<std::uint8_t, notification::kReportSize>;

// A status notification: what changed on the mouse after a DPI or profile button.
struct StatusReport {
    int level = 0;  // 0-4
    std::uint8_t xStep = 0;
    std::uint8_t yStep = 0;
    int profile = 0;  // 0-4
    bool scrollMode = false;
    std::uint16_t pageValue = 0;  // shown on the main window's third page
    friend bool operator==(const StatusReport&, const StatusReport&) = default;
};

// A type-12 report of at least 12 bytes with device type 3 and a good checksum; nothing when it
// is not one, or when its profile is one the mouse cannot have (5 or more).
std::optional<StatusReport> decodeStatusReport(std::span<const std::uint8_t> report);
NotificationReport encodeStatusReport(const StatusReport& status);

bool isWindowRequest(std::span<const std::uint8_t> report);
NotificationReport encodeWindowRequest();

struct TiltTouchReport {
    bool touchHeld = false;
    std::int8_t tilt = 0;
};

// Bytes 0 and 1 are 11.
bool isTiltTouch(std::span<const std::uint8_t> report);
// A tilt-and-touch report long enough to carry the tilt byte.
std::optional<TiltTouchReport> decodeTiltTouch(std::span<const std::uint8_t> report);
NotificationReport encodeTiltTouch(const TiltTouchReport& tiltTouch);

}  // namespace tq58n::device
