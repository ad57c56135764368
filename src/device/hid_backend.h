#pragma once
// The one transport seam: everything above the device layer reaches HID devices only through
// HidBackend. The Linux backend (hidraw) and the virtual mouse both implement it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq58n::device {

// One top-level collection of one HID interface, with what the identification rules look at.
// A USB interface with several top-level collections appears once per collection.
struct HidInterfaceInfo {
    std::string path;  // what HidBackend::open takes
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;     // USB interface number, -1 when the backend cannot tell
    std::uint16_t usagePage = 0;  // of the top-level collection
    std::uint16_t usage = 0;
    // Byte lengths as Windows reports them: the largest report of the kind plus one byte for
    // the report id; 0 when the collection has no report of that kind.
    int inputReportLength = 0;
    int featureReportLength = 0;
};

// An interface opened for feature-report exchanges; closed when destroyed.
class HidHandle {
public:
    virtual ~HidHandle() = default;

    // Feature report length of the opened interface (as HidInterfaceInfo::featureReportLength),
    // or nullopt when its capabilities cannot be read.
    virtual std::optional<int> featureReportLength() = 0;

    // report[0] is the report id; all report.size() bytes are sent. False when the device
    // refused or is gone.
    virtual bool setFeature(std::span<const std::uint8_t> report) = 0;

    // report[0] names the report id to fetch; on success report.size() bytes are filled in,
    // report[0] keeping the id. On failure the buffer may hold anything the read left.
    virtual bool getFeature(std::span<std::uint8_t> report) = 0;

    // Abandons any I/O still pending on this handle.
    virtual void cancel() = 0;
};

// Called for every input report of a vendor collection (usage page 0xFF23, usage 1); report[0]
// is the report id. May run on a thread of the backend's.
using InputReportHandler =
    std::function<void(const std::string& path, std::span<const std::uint8_t> report)>;

// Keeps input reports flowing to its handler while it lives.
class InputSubscription {
public:
    virtual ~InputSubscription() = default;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    // Opens an interface for feature reports. Paths compare case-insensitively, so the
    // lower-cased path that the connection keeps opens the same interface. nullptr when the
    // interface does not exist or cannot be opened.
    virtual std::unique_ptr<HidHandle> open(const std::string& path) = 0;

    // String descriptor `index` of the USB device that carries the interface: the raw UTF-16LE
    // bytes of its text, without the descriptor header (what Windows' HidD_GetIndexedString
    // gives). nullopt when it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                                   int index) = 0;

    // Starts delivering the vendor collections' input reports to handler until the returned
    // subscription is destroyed.
    virtual std::unique_ptr<InputSubscription> subscribeVendorInput(InputReportHandler handler) = 0;
};

}  // namespace tq58n::device
