#pragma once
// One opened hidraw node used for feature-report exchanges.

#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace tq58n::platform {

// Opens a hidraw node for feature reports; nullptr when it cannot be opened or is not a hidraw
// node. errorNumber receives the reason (errno) when it cannot be opened.
std::unique_ptr<device::HidHandle> openHidraw(const std::string& devnode, int& errorNumber);

}  // namespace tq58n::platform
