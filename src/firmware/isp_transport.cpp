#include "firmware/isp_transport.h"

#include <algorithm>
#include <array>
#include <functional>

#include "device/protocol.h"

namespace tq58n::firmware {

namespace {

constexpr int kIspReportLength = 9;  // report id 0 and eight data bytes
constexpr std::uint16_t kGenericDesktop = 0x01;
constexpr std::uint16_t kKeyboardUsage = 0x06;

// The interface classes searched in turn. On Windows these are three device-interface classes;
// on Linux every HID collection is reached through the same enumeration, so the mouse and
// keyboard classes are the corresponding collections of it.
using InterfaceClass = std::function<bool(const device::HidInterfaceInfo&)>;

const std::array<InterfaceClass, 3>& interfaceClasses() {
    static const std::array<InterfaceClass, 3> classes{
        [](const device::HidInterfaceInfo&) { return true; },
        [](const device::HidInterfaceInfo& info) {
            return info.usagePage == kGenericDesktop && info.usage == device::kMouseUsage;
        },
        [](const device::HidInterfaceInfo& info) {
            return info.usagePage == kGenericDesktop && info.usage == kKeyboardUsage;
        },
    };
    return classes;
}

bool accepted(device::HidBackend& backend, const device::HidInterfaceInfo& info) {
    if (info.featureReportLength != kIspReportLength) return false;
    // The capabilities as the opened interface gives them are what count.
    const auto handle = backend.open(info.path);
    return handle && handle->featureReportLength() == kIspReportLength;
}

}  // namespace

std::vector<IspDevice> searchIspDevices(device::HidBackend& backend, std::uint16_t vendorId,
                                        std::uint16_t productId) {
    const std::vector<device::HidInterfaceInfo> interfaces = backend.enumerate();
    for (const InterfaceClass& inClass : interfaceClasses()) {
        std::vector<IspDevice> found;
        for (const device::HidInterfaceInfo& info : interfaces) {
            if (!inClass(info) || info.vendorId != vendorId || info.productId != productId)
                continue;
            if (accepted(backend, info))
                found.push_back({info.vendorId, info.productId, info.path});
        }
        if (!found.empty()) return found;
    }
    return {};
}

bool IspTransport::send(const bootloader::Frame& data) {
    const auto handle = backend_.open(path_);
    if (!handle) return false;
    std::array<std::uint8_t, kIspReportLength> report{};
    std::copy(data.begin(), data.end(), report.begin() + 1);
    return handle->setFeature(report).ok();
}

std::optional<bootloader::Frame> IspTransport::read() {
    const auto handle = backend_.open(path_);
    if (!handle) return std::nullopt;
    std::array<std::uint8_t, kIspReportLength> report{};
    if (!handle->getFeature(report).ok()) return std::nullopt;
    bootloader::Frame data{};
    std::copy(report.begin() + 1, report.end(), data.begin());
    return data;
}

}  // namespace tq58n::firmware
