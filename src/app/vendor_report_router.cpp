/*
 * The configuration sync classifies each report and updates the model first. The kind it returns
 * then decides which optional service also gets the report.
 */
#include "app/vendor_report_router.h"

namespace tq58n::app {

RoutedReport VendorReportRouter::route(std::span<const std::uint8_t> report) {
    RoutedReport routed{sync_.onVendorReport(report), std::nullopt};
    switch (routed.kind) {
        case config::VendorReport::Status:
            // With no display, pageValue stays empty.
            if (display_ != nullptr) routed.pageValue = display_->OnStatusNotification(report);
            break;
        case config::VendorReport::TiltTouch:
            if (injected_ != nullptr) injected_->OnTiltTouchNotification(report);
            break;
        case config::VendorReport::ShowWindow:
        case config::VendorReport::Other:
            break;
    }
    return routed;
}

}  // namespace tq58n::app
