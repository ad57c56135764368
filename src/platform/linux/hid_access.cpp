#include "platform/hid_access.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "build_config.h"
#include "platform/linux/hidraw_enumeration.h"

namespace tq58n::platform {

std::vector<ClosedNode> inaccessibleMakerNodes(std::uint16_t makerVendorId,
                                               const std::string& sysfsRoot,
                                               const std::string& devRoot,
                                               const NodeAccessCheck& mayOpen) {
    const SysfsLayout layout{.sysfsRoot = sysfsRoot, .devRoot = devRoot};
    std::vector<ClosedNode> denied;
    const auto note = [&](const std::string& node, std::uint16_t productId) {
        const auto same = [&](const ClosedNode& closed) { return closed.node == node; };
        if (!mayOpen(node) && std::none_of(denied.begin(), denied.end(), same)) {
            denied.push_back({node, productId});
        }
    };
    for (const HidrawDevice& device : enumerateHidraw(layout)) {
        if (device.vendorId != makerVendorId) continue;
        note(device.devnode, device.productId);
        // The identity string is read through hiddev.
        if (device.usbDevice) {
            for (const std::string& node : hiddevNodesOf(layout, *device.usbDevice)) {
                note(node, device.productId);
            }
        }
    }
    return denied;
}

std::vector<ClosedNode> inaccessibleMakerNodes(std::uint16_t makerVendorId) {
    return inaccessibleMakerNodes(makerVendorId, "/sys", "/dev", [](const std::string& node) {
        return ::access(node.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    });
}

std::string udevRuleLine(std::uint16_t vendorId, std::uint16_t productId) {
    char ids[64];
    std::snprintf(ids, sizeof(ids), "ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\"",
                  vendorId, productId);
    return std::string("KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", ") + ids +
           ", TAG+=\"uaccess\"";
}

std::string accessAdvice() {
    return std::string("Install the udev rules file ") + build::kUdevRulesFile +
           " into /etc/udev/rules.d (packages put it in /usr/lib/udev/rules.d), run "
           "'sudo udevadm control --reload', then unplug the mouse and plug it in again.";
}

}  // namespace tq58n::platform
