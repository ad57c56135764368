#include "platform/linux/hidraw_backend.h"

#include <cerrno>

#include "device/discovery.h"
#include "platform/file_lock.h"
#include "platform/linux/hidraw_enumeration.h"
#include "platform/linux/hidraw_handle.h"
#include "platform/linux/usb_string.h"
#include "platform/linux/vendor_input_reader.h"

namespace tq58n::platform {

namespace {

class NodeGuard final : public device::DeviceGuard {
public:
    explicit NodeGuard(std::unique_ptr<FileLock> lock) : lock_(std::move(lock)) {}

private:
    std::unique_ptr<FileLock> lock_;
};

class HidrawBackend final : public device::HidBackend {
public:
    explicit HidrawBackend(SysfsLayout layout) : layout_(std::move(layout)) {}

    // One entry per top-level collection, all with their node's path, as Windows lists one
    // interface per collection.
    std::vector<device::HidInterfaceInfo> enumerate() override {
        std::vector<device::HidInterfaceInfo> interfaces;
        for (const HidrawDevice& device : enumerateHidraw(layout_)) {
            for (const auto& collection : device.descriptor.collections) {
                interfaces.push_back(device::HidInterfaceInfo{
                    .path = device.devnode,
                    .vendorId = device.vendorId,
                    .productId = device.productId,
                    .interfaceNumber = device.interfaceNumber,
                    .usagePage = collection.usagePage,
                    .usage = collection.usage,
                    .inputReportLength = collection.inputLength,
                    .featureReportLength = collection.featureLength,
                });
            }
        }
        return interfaces;
    }

    device::HidOpenResult open(const std::string& path) override {
        device::HidOpenResult opened = openHidraw(path);
        if (opened || opened.status().error() != ENOENT) return opened;
        // The connection keeps paths lower-cased; find the node's own spelling.
        const auto device = find(path);
        if (!device || device->devnode == path) return opened;
        return openHidraw(device->devnode);
    }

    // flock on the node itself, which every program that follows the same rule shares.
    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override {
        FileLockResult locked = lockFile(path, wait, false);
        if (!locked.lock && locked.status.error() == ENOENT) {
            if (const auto device = find(path); device && device->devnode != path) {
                locked = lockFile(device->devnode, wait, false);
            }
        }
        if (!locked.lock) return {nullptr, locked.status};
        return {std::make_unique<NodeGuard>(std::move(locked.lock)), {}};
    }

    // The string is a property of the whole USB device, so any hiddev node of it answers.
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override {
        const auto device = find(path);
        if (!device || !device->usbDevice) return std::nullopt;
        for (const std::string& node : hiddevNodesOf(layout_, *device->usbDevice)) {
            if (auto text = readStringViaHiddev(node, index)) return text;
        }
        return std::nullopt;
    }

    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override {
        return startVendorInputReader(layout_, std::move(handler));
    }

private:
    std::optional<HidrawDevice> find(const std::string& path) const {
        const std::string wanted = device::toLowerAscii(path);
        for (HidrawDevice& device : enumerateHidraw(layout_)) {
            if (device::toLowerAscii(device.devnode) == wanted) return std::move(device);
        }
        return std::nullopt;
    }

    const SysfsLayout layout_;
};

}  // namespace

std::unique_ptr<device::HidBackend> makeHidrawBackend(SysfsLayout layout) {
    return std::make_unique<HidrawBackend>(std::move(layout));
}

}  // namespace tq58n::platform
