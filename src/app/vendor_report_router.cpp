#include "app/vendor_report_router.h"

namespace tq58n::app {

std::optional<int> VendorReportRouter::route(std::span<const std::uint8_t> report) {
    switch (sync_.onVendorReport(report)) {
        case config::VendorReport::Status:
            return display_.OnStatusNotification(report);
        case config::VendorReport::TiltTouch:
            injected_.OnTiltTouchNotification(report);
            return std::nullopt;
        case config::VendorReport::ShowWindow:
        case config::VendorReport::Other:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tq58n::app
