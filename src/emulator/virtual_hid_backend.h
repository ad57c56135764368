#pragma once
// HidBackend over virtual mice: each plugged mouse presents interface 0 (the mouse collection
// with its 9-byte feature report) and interface 1 (keyboard, consumer and the vendor
// collection 0xFF23/1), with Windows-style interface paths, or, while it presents itself as its
// boot loader, only the boot loader's interface (0x0C45:0x7300); plus unrelated HID devices so
// that discovery has something to reject.

#include <memory>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/sleeper.h"
#include "emulator/virtual_mouse.h"

namespace tq58n::emulator {

class VirtualHidBackend final : public device::HidBackend {
public:
    // With withUnrelatedDevices, a keyboard and another maker's mouse are plugged in too.
    explicit VirtualHidBackend(bool withUnrelatedDevices = true);
    ~VirtualHidBackend() override;

    // Adds a mouse; instance tells apart the paths of several mice. Returns the path of its
    // interface 0 mouse collection.
    std::string addMouse(std::shared_ptr<VirtualMouse> mouse);
    // Any extra interface, for discovery tests (a feature-capable interface answers nothing).
    void addInterface(const device::HidInterfaceInfo& info,
                      std::vector<std::uint8_t> identityString = {});

    // Where the handles spend the mice's transfer times (WireTiming): a SystemSleeper of the
    // backend's own unless given. A host that passes the sleeper of its own pauses keeps the
    // transfers and its pauses on one timeline. The sleeper must outlive the handles.
    void setWireSleeper(device::Sleeper& sleeper);

    std::vector<device::HidInterfaceInfo> enumerate() override;
    device::HidOpenResult open(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override;
    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override;
    // One holder at a time per device, among this process's users and those it serves.
    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tq58n::emulator
