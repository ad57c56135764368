// Reports the mouse sends by itself on its vendor collection.

#include "config/configuration_sync.h"
#include "device/vendor_notifications.h"

namespace tq58n::config {

VendorReport ConfigurationSync::onVendorReport(std::span<const std::uint8_t> report) {
    // Tilt-touch and window requests are checked before the status decoder, so neither is ever
    // read as a status.
    if (device::isTiltTouch(report)) return VendorReport::TiltTouch;
    if (device::isWindowRequest(report)) {
        s_.events.bringToFront();
        return VendorReport::ShowWindow;
    }
    const std::optional<device::StatusReport> status = device::decodeStatusReport(report);
    if (!status) return VendorReport::Other;

    const bool profileChanged = s_.model.update(
        model_change::kCurrent | model_change::kDpi | model_change::kButtons,
        [&](ConfigurationModel& model) {
            const bool changed = model.currentProfile != status->profile;
            model.currentProfile = status->profile;
            // The left-click state is recomputed only when the profile really differs, not on
            // every status report.
            if (changed) recomputeSoleLeftClick(model);
            model.currentDpiLevel = status->level;
            // An out-of-range level still becomes the current level, but no DPI entry is written
            // for it.
            if (status->level < layout::kDpiLevelCount) {
                model.dpi[static_cast<std::size_t>(status->level)] = {status->xStep, status->yStep};
            }
            return changed;
        });
    // Called after update has released the lock, so the front end never runs under the store's
    // lock.
    if (profileChanged) s_.events.closeEditors();
    return VendorReport::Status;
}

}  // namespace tq58n::config
