/*
 * Turns one kernel hot-plug notification into a device event, keeping only additions and removals
 * that name a node and passing the interface number through unchanged.
 */
#include "platform/hotplug_source.h"

namespace tq58n::platform {

std::optional<device::DeviceEvent> deviceEventFor(std::string_view action, std::string_view node,
                                                  std::optional<int> interfaceNumber) {
    // The node is checked before the action, so an add or remove without a node gives nothing.
    if (node.empty()) return std::nullopt;
    device::DeviceEvent event;
    if (action == "add") {
        event.kind = device::DeviceEventKind::Arrival;
    } else if (action == "remove") {
        event.kind = device::DeviceEventKind::Removal;
    } else {
        return std::nullopt;
    }
    event.path = std::string(node);
    event.interfaceNumber = interfaceNumber;
    return event;
}

}  // namespace tq58n::platform
