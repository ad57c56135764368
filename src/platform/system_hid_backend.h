#pragma once
// The HidBackend of the machine's real HID devices.

#include <memory>

#include "device/hid_backend.h"

namespace tq58n::platform {

std::unique_ptr<device::HidBackend> makeSystemHidBackend();

}  // namespace tq58n::platform
