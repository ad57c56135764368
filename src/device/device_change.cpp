/*
 * Decides what a HID arrival or removal means, comparing the event with the connection's
 * lower-cased device path and clearing that path when the connected mouse goes away.
 */
#include "device/device_change.h"

#include "device/discovery.h"

namespace tq58n::device {

namespace {

constexpr int kMouseInterfaceNumber = 0;

}  // namespace

DeviceChangeAction decideDeviceChange(
    const DeviceEvent& event, Connection& connection,
    const std::function<bool(const std::string&)>& isMouseInterface) {
    const std::string connected = connection.devicePath();

    if (event.kind == DeviceEventKind::Removal) {
        // A removal counts only when its lower-cased path equals the stored path; any removal
        // while nothing is connected is ignored.
        if (connected.empty() || toLowerAscii(event.path) != connected) {
            return DeviceChangeAction::Ignore;
        }
        connection.setDevicePath("");
        return DeviceChangeAction::ConnectedMouseRemoved;
    }

    // An arrival only matters while no mouse is connected and no upgrade is running.
    if (connection.upgrading || !connected.empty()) return DeviceChangeAction::Ignore;
    // The event's own interface number wins. Otherwise it is read from a Windows-style path, and a
    // path without one gives nullopt, which never equals 0.
    const std::optional<int> interfaceNumber =
        event.interfaceNumber ? event.interfaceNumber : interfaceNumberFromPath(event.path);
    if (interfaceNumber != kMouseInterfaceNumber || !isMouseInterface(event.path)) {
        return DeviceChangeAction::Ignore;
    }
    return DeviceChangeAction::RestartSearch;
}

}  // namespace tq58n::device
