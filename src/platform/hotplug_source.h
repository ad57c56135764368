#pragma once
// Arrival and removal of HID interfaces, for the device-change decision. The source is
// event-driven: its fd becomes readable when events wait, so an event loop (a QSocketNotifier)
// can watch it and call takeEvents.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_change.h"

namespace tq58n::platform {

class HotplugSource {
public:
    virtual ~HotplugSource() = default;

    // Readable while events wait to be taken.
    virtual int fd() const = 0;

    // The events that arrived since the last call, oldest first; never blocks.
    [[nodiscard]] virtual std::vector<device::DeviceEvent> takeEvents() = 0;
};

struct HotplugSourceResult {
    std::unique_ptr<HotplugSource> source;  // null when hot-plug events cannot be had
    std::string error;
};

// Watches the machine's hidraw nodes. Start it before the first search, so that no arrival
// falls between the search and the watch.
[[nodiscard]] HotplugSourceResult makeSystemHotplugSource();

// The device event for one kernel event: "add" is an arrival, "remove" a removal, of the node;
// other actions (change, bind) and events without a node are not device changes.
std::optional<device::DeviceEvent> deviceEventFor(std::string_view action, std::string_view node,
                                                  std::optional<int> interfaceNumber);

}  // namespace tq58n::platform
