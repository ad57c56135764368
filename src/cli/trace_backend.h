#pragma once
// A HidBackend that passes everything to another one and writes every feature report to a
// stream: "> " and the bytes sent, "< " and the bytes received.

#include <memory>
#include <mutex>
#include <ostream>

#include "device/hid_backend.h"

namespace tq58n::cli {

class TraceBackend final : public device::HidBackend {
public:
    TraceBackend(device::HidBackend& inner, std::ostream& out) : inner_(inner), out_(out) {}

    std::vector<device::HidInterfaceInfo> enumerate() override { return inner_.enumerate(); }
    device::HidOpenResult open(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override {
        return inner_.indexedString(path, index);
    }
    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override {
        return inner_.subscribeVendorInput(std::move(handler));
    }
    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override {
        return inner_.lockDevice(path, wait);
    }

    // One line, whole, even when several threads trace at once.
    void writeLine(const std::string& line);

private:
    device::HidBackend& inner_;
    std::ostream& out_;
    std::mutex mutex_;
};

}  // namespace tq58n::cli
