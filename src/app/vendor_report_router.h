#pragma once
// Hands each input report of the mouse's vendor collection to whoever handles it: the
// configuration model (status, window request), the on-screen display (status) and the injected
// input services (tilt and touch).

#include <cstdint>
#include <span>

#include "app/display_state.h"
#include "app/injected_input.h"
#include "config/configuration_sync.h"

namespace tq58n::app {

class VendorReportRouter {
public:
    VendorReportRouter(config::ConfigurationSync& sync, DisplayState& display,
                       InjectedInput& injected)
        : sync_(sync), display_(display), injected_(injected) {}

    // On the user-interface thread. Gives the page value when a status report changed it.
    std::optional<int> route(std::span<const std::uint8_t> report);

private:
    config::ConfigurationSync& sync_;
    DisplayState& display_;
    InjectedInput& injected_;
};

}  // namespace tq58n::app
