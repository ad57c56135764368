#pragma once
// Hot-plug events of the virtual mouse, behind the same interface as the machine's: its
// unplugs and plugs (also those of its faults) become removals and arrivals of its mouse
// interface, and the source's fd is readable while they wait.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/virtual_mouse.h"
#include "platform/event_loop.h"
#include "platform/hotplug_source.h"

namespace tq58n::backends {

class VirtualHotplugSource final : public platform::HotplugSource {
public:
    // Null, with the reason in error, when no wake descriptor can be had. path is the mouse's
    // interface 0 path as the backend presents it.
    static std::unique_ptr<VirtualHotplugSource> make(std::shared_ptr<emulator::VirtualMouse> mouse,
                                                      std::string path, std::string& error);
    ~VirtualHotplugSource() override;

    int fd() const override { return wake_->fd(); }
    [[nodiscard]] std::vector<device::DeviceEvent> takeEvents() override;

private:
    VirtualHotplugSource(std::shared_ptr<emulator::VirtualMouse> mouse, std::string path,
                         std::unique_ptr<platform::WakeEvent> wake);

    std::shared_ptr<emulator::VirtualMouse> mouse_;
    std::string path_;
    std::unique_ptr<platform::WakeEvent> wake_;
    std::mutex mutex_;  // guards events_
    std::vector<device::DeviceEvent> events_;
};

}  // namespace tq58n::backends
