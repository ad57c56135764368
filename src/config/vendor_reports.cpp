// Reports the mouse sends by itself on its vendor collection.

#include <algorithm>

#include "config/configuration_sync.h"
#include "device/protocol.h"

namespace tq58n::config {
namespace {

// Status reports: byte 1 = 12, device type 3 in byte 11, and bytes 1 to the end XOR to 0.
// Byte 11 and the checksum after it need at least 12 bytes.
constexpr std::size_t kStatusMinimumLength = 12;
namespace notification = device::notification;

bool isStatusReport(std::span<const std::uint8_t> report) {
    if (report.size() < kStatusMinimumLength || report[1] != notification::kStatus ||
        report[11] != notification::kDeviceType) {
        return false;
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < report.size(); ++i) sum ^= report[i];
    return sum == 0;
}

}  // namespace

VendorReport ConfigurationSync::onVendorReport(std::span<const std::uint8_t> report) {
    if (report.size() >= 2 && report[0] == notification::kTiltTouch &&
        report[1] == notification::kTiltTouch) {
        return VendorReport::TiltTouch;
    }
    if (report.size() >= 3 && report[1] == notification::kWindowRequest && report[2] == 1) {
        s_.events.bringToFront();
        return VendorReport::ShowWindow;
    }
    if (!isStatusReport(report)) return VendorReport::Other;

    const int profile = report[5] & 7;
    const int level = std::min(report[2] & 7, 4);
    const bool profileChanged =
        s_.model.update(model_change::kCurrent | model_change::kDpi | model_change::kButtons,
                        [&](ConfigurationModel& model) {
                            const bool changed = model.currentProfile != profile;
                            model.currentProfile = profile;
                            if (changed) recomputeSoleLeftClick(model);
                            model.currentDpiLevel = level;
                            if (level < layout::kDpiLevelCount) {
                                model.dpi[static_cast<std::size_t>(level)] = {report[3], report[4]};
                            }
                            return changed;
                        });
    if (profileChanged) s_.events.closeEditors();
    return VendorReport::Status;
}

}  // namespace tq58n::config
