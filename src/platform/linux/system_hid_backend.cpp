/*
 * Supplies the system HID backend: a hidraw backend over a default-constructed SysfsLayout.
 */
#include "platform/system_hid_backend.h"

#include "platform/linux/hidraw_backend.h"

namespace tq58n::platform {

std::unique_ptr<device::HidBackend> makeSystemHidBackend() {
    return makeHidrawBackend(SysfsLayout{});
}

}  // namespace tq58n::platform
