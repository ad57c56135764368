#pragma once
// One opened hidraw node used for feature-report exchanges.

#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace tq58n::platform {

// Opens a hidraw node for feature reports; without a handle, and with the system's reason, when
// it cannot be opened (ENODEV when it is not a hidraw node).
device::HidOpenResult openHidraw(const std::string& devnode);

}  // namespace tq58n::platform
