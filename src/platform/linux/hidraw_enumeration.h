#pragma once
// The machine's hidraw nodes as sysfs describes them: no node is opened, so enumeration needs no
// access rights to the devices.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/sysfs.h"
#include "platform/report_descriptor.h"

namespace tq58n::platform {

// One hidraw node: one whole HID interface with all its top-level collections.
struct HidrawDevice {
    std::string devnode;            // what HidBackend::open takes, e.g. /dev/hidraw3
    std::filesystem::path syspath;  // the hidraw folder, resolved
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;                        // USB interface number; -1 for other buses
    std::optional<std::filesystem::path> usbDevice;  // sysfs folder of the USB device
    ReportDescriptorSummary descriptor;
};

// Every hidraw node whose identity and report descriptor can be read, ordered by node number.
// Nodes with a missing or invalid descriptor are left out (the kernel would not bind them).
std::vector<HidrawDevice> enumerateHidraw(const SysfsLayout& layout);

// The hiddev nodes (usbmisc class) of the interfaces of one USB device.
std::vector<std::string> hiddevNodesOf(const SysfsLayout& layout,
                                       const std::filesystem::path& usbDevice);

// The usbfs node of a USB device (/dev/bus/usb/BBB/DDD).
std::optional<std::string> usbDeviceNode(const SysfsLayout& layout,
                                         const std::filesystem::path& usbDevice);

}  // namespace tq58n::platform
