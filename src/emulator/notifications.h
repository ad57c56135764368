#pragma once
// The input reports the mouse sends by itself on its vendor collection (usage page 0xFF23,
// usage 1): 16 bytes, report id 11, byte 1 the notification type. Their layout is the device
// layer's (device/vendor_notifications.h).

#include <cstdint>

#include "device/vendor_notifications.h"

namespace tq58n::emulator {

inline constexpr std::size_t kNotificationSize = device::notification::kReportSize;
inline constexpr std::uint8_t kVendorReportId = device::notification::kReportId;
using Notification = device::NotificationReport;

struct StatusFields {
    std::uint8_t level = 0;
    std::uint8_t xStep = 0;
    std::uint8_t yStep = 0;
    std::uint8_t profile = 0;
    std::uint16_t liftCalibration = 0;
};

// Type 12, after the level or the profile changed on the mouse. Carries the device type and a
// checksum; the 16-bit value of bytes 7 and 8 is the lift calibration in use.
Notification statusNotification(const StatusFields& status);

// Type 11: virtual-touch state in byte 2, signed tilt amount in byte 9. No checksum.
Notification tiltTouchNotification(bool touchHeld, std::int8_t tilt);

// Type 13: asks the program to show its main window. Carries the device type and a checksum.
Notification windowRequestNotification();

}  // namespace tq58n::emulator
