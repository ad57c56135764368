#pragma once
// Telling a mouse that is not there from one the user may not open: the nodes of the maker's
// devices that exist but lack the access rights the program needs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq58n::platform {

// Whether the current user may open a node for what the program does with it.
using NodeAccessCheck = std::function<bool(const std::string& node)>;

// A node the user may not open, with the USB product id of the device it belongs to.
struct ClosedNode {
    std::string node;
    std::uint16_t productId = 0;
    bool operator==(const ClosedNode&) const = default;
};

// The hidraw and hiddev nodes of the maker's devices that the user may not open, each once;
// empty when there is no such device or every node opens.
std::vector<ClosedNode> inaccessibleMakerNodes(std::uint16_t makerVendorId);
std::vector<ClosedNode> inaccessibleMakerNodes(std::uint16_t makerVendorId,
                                               const std::string& sysfsRoot,
                                               const std::string& devRoot,
                                               const NodeAccessCheck& mayOpen);

// The udev rule line that opens one product's hidraw and hiddev nodes to the seat's user,
// spelled as the rules file spells it.
std::string udevRuleLine(std::uint16_t vendorId, std::uint16_t productId);

// The advice shown with them: install the udev rules file, replug the mouse.
std::string accessAdvice();

}  // namespace tq58n::platform
