/*
 * Turns the virtual mouse's plug and unplug callbacks into queued Arrival and Removal events for
 * one interface path, and signals a wake event so that fd becomes readable. The listener runs on
 * whichever thread the mouse calls it from, so events_ is guarded by mutex_ while takeEvents
 * drains it.
 */
#include "backends/virtual_hotplug_source.h"

#include <utility>

namespace tq58n::backends {

std::unique_ptr<VirtualHotplugSource> VirtualHotplugSource::make(
    std::shared_ptr<emulator::VirtualMouse> mouse, std::string path, std::string& error) {
    auto wake = platform::makeWakeEvent(error);
    if (!wake) return nullptr;
    return std::unique_ptr<VirtualHotplugSource>(
        new VirtualHotplugSource(std::move(mouse), std::move(path), std::move(wake)));
}

VirtualHotplugSource::VirtualHotplugSource(std::shared_ptr<emulator::VirtualMouse> mouse,
                                           std::string path,
                                           std::unique_ptr<platform::WakeEvent> wake)
    : mouse_(std::move(mouse)), path_(std::move(path)), wake_(std::move(wake)) {
    mouse_->setPlugListener([this](bool plugged) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(
                {plugged ? device::DeviceEventKind::Arrival : device::DeviceEventKind::Removal,
                 path_, 0});
        }
        wake_->signal();
    });
}

// Clearing the listener stops callbacks into this object; mouse_ is shared and may outlive the
// source.
VirtualHotplugSource::~VirtualHotplugSource() {
    mouse_->setPlugListener({});
}

std::vector<device::DeviceEvent> VirtualHotplugSource::takeEvents() {
    // The wake is cleared before the queue is taken. An event queued in between signals again
    // afterwards, so it is not lost.
    wake_->clear();
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
}

}  // namespace tq58n::backends
