#include "platform/system_hid_backend.h"

namespace tq58n::platform {

namespace {

// Presents no devices: the program then behaves as with no mouse plugged in. The hidraw
// backend replaces it.
class NoHidBackend final : public device::HidBackend {
public:
    std::vector<device::HidInterfaceInfo> enumerate() override { return {}; }
    std::unique_ptr<device::HidHandle> open(const std::string&) override { return nullptr; }
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string&, int) override {
        return std::nullopt;
    }
    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler) override {
        return std::make_unique<device::InputSubscription>();
    }
};

}  // namespace

std::unique_ptr<device::HidBackend> makeSystemHidBackend() {
    return std::make_unique<NoHidBackend>();
}

}  // namespace tq58n::platform
