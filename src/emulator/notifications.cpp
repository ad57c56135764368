#include "emulator/notifications.h"

#include "device/protocol.h"

namespace tq58n::emulator {

namespace {

constexpr std::size_t kDeviceTypeByte = 11;
constexpr std::size_t kChecksumByte = kNotificationSize - 1;

Notification begin(std::uint8_t type) {
    Notification report{};
    report[0] = kVendorReportId;
    report[1] = type;
    return report;
}

// Status and window requests are checked by the host: bytes 1 to the last XOR to 0, and byte
// 11 names the device type.
void seal(Notification& report) {
    report[kDeviceTypeByte] = device::notification::kDeviceType;
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < kChecksumByte; ++i) sum ^= report[i];
    report[kChecksumByte] = sum;
}

}  // namespace

Notification statusNotification(const StatusFields& status) {
    Notification report = begin(device::notification::kStatus);
    report[2] = status.level;
    report[3] = status.xStep;
    report[4] = status.yStep;
    report[5] = status.profile;
    report[6] = 0;  // flags: not in scroll-to-change-DPI mode
    report[7] = status.liftCalibration & 0xFF;
    report[8] = status.liftCalibration >> 8;
    seal(report);
    return report;
}

Notification tiltTouchNotification(bool touchHeld, std::int8_t tilt) {
    Notification report = begin(device::notification::kTiltTouch);
    report[2] = touchHeld ? 1 : 0;
    report[9] = static_cast<std::uint8_t>(tilt);
    return report;
}

Notification windowRequestNotification() {
    Notification report = begin(device::notification::kWindowRequest);
    report[2] = 1;
    seal(report);
    return report;
}

}  // namespace tq58n::emulator
