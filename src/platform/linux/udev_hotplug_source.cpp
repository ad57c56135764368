// Hot-plug through a libudev monitor on the "udev" netlink group: its events come after the
// rules ran, so the node exists with its access rights when the arrival is seen.

#include <libudev.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/hotplug_source.h"

namespace tq58n::platform {

namespace {

// Events taken in one call; the rest stay queued and keep the fd readable.
constexpr int kMaxEventsPerCall = 256;

std::optional<int> interfaceNumberOf(udev_device* device) {
    udev_device* interface =
        udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
    if (!interface) return std::nullopt;
    const char* number = udev_device_get_sysattr_value(interface, "bInterfaceNumber");
    if (!number) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(number, &end, 16);
    if (end == number || value < 0 || value > 0xFF) return std::nullopt;
    return static_cast<int>(value);
}

class UdevHotplugSource final : public HotplugSource {
public:
    UdevHotplugSource(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
    ~UdevHotplugSource() override {
        udev_monitor_unref(monitor_);
        udev_unref(udev_);
    }
    UdevHotplugSource(const UdevHotplugSource&) = delete;
    UdevHotplugSource& operator=(const UdevHotplugSource&) = delete;

    int fd() const override { return udev_monitor_get_fd(monitor_); }

    std::vector<device::DeviceEvent> takeEvents() override {
        std::vector<device::DeviceEvent> events;
        for (int i = 0; i < kMaxEventsPerCall; ++i) {
            udev_device* device = udev_monitor_receive_device(monitor_);
            if (!device) break;
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            // The interface number matters for arrivals only; a removed device's sysfs is gone.
            const std::optional<int> number = interfaceNumberOf(device);
            if (auto event = deviceEventFor(action ? action : "", node ? node : "", number)) {
                events.push_back(std::move(*event));
            }
            udev_device_unref(device);
        }
        return events;
    }

private:
    udev* udev_;
    udev_monitor* monitor_;
};

}  // namespace

HotplugSourceResult makeSystemHotplugSource() {
    udev* context = udev_new();
    if (!context) return {nullptr, "Cannot watch for the mouse being plugged in: no udev."};
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        const std::string reason = std::strerror(errno);
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return {nullptr, "Cannot watch for the mouse being plugged in: " + reason + "."};
    }
    return {std::make_unique<UdevHotplugSource>(context, monitor), {}};
}

}  // namespace tq58n::platform
