#pragma once
// Hands each input report of the mouse's vendor collection to whoever handles it: the
// configuration model (status, window request), the on-screen display (status) and the injected
// input services (tilt and touch).

#include <cstdint>
#include <optional>
#include <span>

#include "app/display_state.h"
#include "app/injected_input.h"
#include "config/configuration_sync.h"

namespace tq58n::app {

struct RoutedReport {
    config::VendorReport kind = config::VendorReport::Other;
    std::optional<int> pageValue;  // a status report's page value, when it changed
};

class VendorReportRouter {
public:
    // The display and the injected input services are optional (tq58nctl has neither).
    VendorReportRouter(config::ConfigurationSync& sync, DisplayState* display,
                       InjectedInput* injected)
        : sync_(sync), display_(display), injected_(injected) {}

    // On the thread that receives the reports; the model and both services take their own locks.
    RoutedReport route(std::span<const std::uint8_t> report);

private:
    config::ConfigurationSync& sync_;
    DisplayState* display_;
    InjectedInput* injected_;
};

}  // namespace tq58n::app
