#pragma once
// HidBackend over the kernel's hidraw nodes, found through sysfs.

#include <memory>

#include "device/hid_backend.h"
#include "platform/linux/sysfs.h"

namespace tq58n::platform {

std::unique_ptr<device::HidBackend> makeHidrawBackend(SysfsLayout layout);

}  // namespace tq58n::platform
