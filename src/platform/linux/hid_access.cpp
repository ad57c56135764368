#include "platform/hid_access.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "build_config.h"
#include "platform/linux/hidraw_enumeration.h"

namespace tq58n::platform {

std::vector<std::string> inaccessibleMakerNodes(std::uint16_t makerVendorId,
                                                const std::string& sysfsRoot,
                                                const std::string& devRoot,
                                                const NodeAccessCheck& mayOpen) {
    const SysfsLayout layout{.sysfsRoot = sysfsRoot, .devRoot = devRoot};
    std::vector<std::string> denied;
    const auto note = [&](const std::string& node) {
        if (!mayOpen(node) && std::find(denied.begin(), denied.end(), node) == denied.end()) {
            denied.push_back(node);
        }
    };
    for (const HidrawDevice& device : enumerateHidraw(layout)) {
        if (device.vendorId != makerVendorId) continue;
        note(device.devnode);
        // The identity string is read through hiddev.
        if (device.usbDevice) {
            for (const std::string& node : hiddevNodesOf(layout, *device.usbDevice)) note(node);
        }
    }
    return denied;
}

std::vector<std::string> inaccessibleMakerNodes(std::uint16_t makerVendorId) {
    return inaccessibleMakerNodes(makerVendorId, "/sys", "/dev", [](const std::string& node) {
        return ::access(node.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    });
}

std::string accessAdvice() {
    return std::string("Install the udev rules file ") + build::kUdevRulesFile +
           " into /etc/udev/rules.d (packages put it in /usr/lib/udev/rules.d), run "
           "'sudo udevadm control --reload', then unplug the mouse and plug it in again.";
}

}  // namespace tq58n::platform
