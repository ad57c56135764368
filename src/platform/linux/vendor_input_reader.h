#pragma once
// Reads the input reports of every vendor collection (usage page 0xFF23, usage 1) on a thread of
// its own, picking up nodes that appear later, until destroyed.

#include <memory>

#include "device/hid_backend.h"
#include "platform/linux/sysfs.h"

namespace tq58n::platform {

// The handler runs on the reader's thread; it is never called once the subscription is gone.
std::unique_ptr<device::InputSubscription> startVendorInputReader(
    SysfsLayout layout, device::InputReportHandler handler);

}  // namespace tq58n::platform
