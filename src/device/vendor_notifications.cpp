/*
 * Builds and checks the reports the mouse sends on its own. begin puts the report id and the type
 * into a zeroed array, each encoder fills its fields, and seal adds the device type and the
 * closing XOR byte. Before reading any field, the decoders check the length, the type and, for
 * status reports, the seal. Tilt-and-touch reports are never sealed and are recognised by bytes 0
 * and 1 alone.
 */
#include "device/vendor_notifications.h"

#include <algorithm>

#include "device/memory_map.h"

namespace tq58n::device {

namespace {

namespace at = notification;
constexpr std::uint8_t kShowWindow = 1;

// Bytes that no encoder fills stay 0.
NotificationReport begin(std::uint8_t type) {
    NotificationReport report{};
    report[at::kReportIdByte] = at::kReportId;
    report[at::kTypeByte] = type;
    return report;
}

// The device type, and the last byte that makes bytes 1 to the end XOR to 0.
void seal(NotificationReport& report) {
    report[at::kDeviceTypeByte] = notification::kDeviceType;
    std::uint8_t sum = 0;
    // The XOR covers byte 1 up to the one before last, and the last byte takes that value. For
    // example, if bytes 1 to 14 XOR to 0x5A, byte 15 becomes 0x5A, and bytes 1 to 15 then XOR to
    // 0.
    for (std::size_t i = at::kTypeByte; i + 1 < report.size(); ++i) sum ^= report[i];
    report.back() = sum;
}

bool sealed(std::span<const std::uint8_t> report) {
    // The length is checked first, so byte 11 is only read when it exists.
    if (report.size() < at::kCheckedMinimumLength ||
        report[at::kDeviceTypeByte] != notification::kDeviceType) {
        return false;
    }
    std::uint8_t sum = 0;
    // The sum runs to the received report's real end, which may be shorter or longer than 16
    // bytes, so the checksum byte is whichever byte comes last.
    for (std::size_t i = at::kTypeByte; i < report.size(); ++i) sum ^= report[i];
    return sum == 0;
}

}  // namespace

std::optional<StatusReport> decodeStatusReport(std::span<const std::uint8_t> report) {
    if (report.size() < at::kCheckedMinimumLength ||
        report[at::kTypeByte] != notification::kStatus || !sealed(report)) {
        return std::nullopt;
    }
    // Only bits 0-2 are used, which gives 0-7. A profile out of range rejects the whole report
    // instead of being clamped.
    const int profile = report[at::kProfileByte] & 7;
    if (profile >= memory_map::kProfileCount) return std::nullopt;
    // For example, a level byte of 0x0E masks to 6 and is capped to 4.
    return StatusReport{.level = std::min(report[at::kLevelByte] & 7, at::kHighestLevel),
                        .xStep = report[at::kXStepByte],
                        .yStep = report[at::kYStepByte],
                        .profile = profile,
                        .scrollMode = (report[at::kFlagsByte] & at::kScrollModeBit) != 0,
                        .pageValue = static_cast<std::uint16_t>(
                            report[at::kPageValueByte] | (report[at::kPageValueByte + 1] << 8))};
}

NotificationReport encodeStatusReport(const StatusReport& status) {
    NotificationReport report = begin(notification::kStatus);
    report[at::kLevelByte] = static_cast<std::uint8_t>(status.level);
    report[at::kXStepByte] = status.xStep;
    report[at::kYStepByte] = status.yStep;
    report[at::kProfileByte] = static_cast<std::uint8_t>(status.profile);
    report[at::kFlagsByte] = status.scrollMode ? at::kScrollModeBit : 0;
    // The page value is stored low byte first: 0x1234 becomes 0x34 in byte 7 and 0x12 in byte 8.
    report[at::kPageValueByte] = static_cast<std::uint8_t>(status.pageValue & 0xFF);
    report[at::kPageValueByte + 1] = static_cast<std::uint8_t>(status.pageValue >> 8);
    seal(report);
    return report;
}

bool isWindowRequest(std::span<const std::uint8_t> report) {
    // Only the type and byte 2 are compared; the seal is not checked here.
    return report.size() > at::kWindowRequestByte &&
           report[at::kTypeByte] == notification::kWindowRequest &&
           report[at::kWindowRequestByte] == kShowWindow;
}

NotificationReport encodeWindowRequest() {
    NotificationReport report = begin(notification::kWindowRequest);
    report[at::kWindowRequestByte] = kShowWindow;
    seal(report);
    return report;
}

bool isTiltTouch(std::span<const std::uint8_t> report) {
    // Both byte 0 and byte 1 must equal notification::kTiltTouch.
    return report.size() > at::kTypeByte && report[at::kReportIdByte] == notification::kTiltTouch &&
           report[at::kTypeByte] == notification::kTiltTouch;
}

std::optional<TiltTouchReport> decodeTiltTouch(std::span<const std::uint8_t> report) {
    if (!isTiltTouch(report) || report.size() <= at::kTiltByte) return std::nullopt;
    // The tilt byte is read as signed, so 0xFF gives -1.
    return TiltTouchReport{.touchHeld = (report[at::kTouchByte] & 1) != 0,
                           .tilt = static_cast<std::int8_t>(report[at::kTiltByte])};
}

NotificationReport encodeTiltTouch(const TiltTouchReport& tiltTouch) {
    // This report is returned without seal, so it carries no device type or checksum.
    NotificationReport report = begin(notification::kTiltTouch);
    report[at::kTouchByte] = tiltTouch.touchHeld ? 1 : 0;
    report[at::kTiltByte] = static_cast<std::uint8_t>(tiltTouch.tilt);
    return report;
}

}  // namespace tq58n::device
