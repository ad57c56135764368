#pragma once
// The decision taken when a HID interface arrives or goes away.

#include <functional>
#include <optional>
#include <string>

#include "device/connection.h"

namespace tq58n::device {

enum class DeviceEventKind { Arrival, Removal };

struct DeviceEvent {
    DeviceEventKind kind = DeviceEventKind::Arrival;
    std::string path;
    std::optional<int> interfaceNumber;  // USB interface number when the source knows it
};

enum class DeviceChangeAction {
    Ignore,
    // The connected mouse went away: DevicePath is already empty. The application closes the
    // open editors, reloads the macro library view, redraws, and restarts the search after
    // kSearchRestartDelayMs.
    ConnectedMouseRemoved,
    // A mouse interface arrived while none is connected: restart the search after
    // kSearchRestartDelayMs.
    RestartSearch,
};

inline constexpr int kFirstSearchDelayMs = 10;
inline constexpr int kSearchRestartDelayMs = 500;
inline constexpr int kSearchAfterUpgradeDelayMs = 1000;

// Applies the arrival/removal rules. Empties the connection's DevicePath on removal of the
// connected mouse. isMouseInterface is asked only for arrivals on USB interface 0.
DeviceChangeAction decideDeviceChange(
    const DeviceEvent& event, Connection& connection,
    const std::function<bool(const std::string&)>& isMouseInterface);

}  // namespace tq58n::device
