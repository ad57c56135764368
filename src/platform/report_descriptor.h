#pragma once
// Decoding a HID report descriptor into what the identification rules and the vendor-input
// reader need: each top-level collection's usage, report ids and report byte lengths as Windows
// reports them. The bytes come from outside (a device, a file), so every rule that the kernel's
// HID parser enforces is enforced here too, and nothing reads past the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq58n::platform {

// One top-level collection: an Application collection that no other collection encloses.
struct HidCollectionSummary {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::vector<std::uint8_t> reportIds;  // ascending; empty when the reports carry no id
    // The largest report of the kind in the collection plus one byte for the report id; 0 when
    // the collection has no report of that kind.
    int inputLength = 0;
    int outputLength = 0;
    int featureLength = 0;
    // Report ids of the collection's input reports (0 when the reports carry no id).
    std::vector<std::uint8_t> inputReportIds;
};

struct ReportDescriptorSummary {
    std::vector<HidCollectionSummary> collections;
    bool usesReportIds = false;
    // The largest feature report of the whole descriptor plus one byte: what one feature
    // exchange on the interface carries, whichever collection it belongs to.
    int largestFeatureLength = 0;
};

struct ReportDescriptorParse {
    ReportDescriptorSummary summary;
    std::string error;        // empty when the descriptor is valid
    std::size_t errorAt = 0;  // byte offset of the item that made it invalid
    bool ok() const { return error.empty(); }
};

// The largest report descriptor accepted (the kernel's own limit is 4096 bytes).
inline constexpr std::size_t kMaxReportDescriptorSize = 65536;

[[nodiscard]] ReportDescriptorParse parseReportDescriptor(std::span<const std::uint8_t> bytes);

}  // namespace tq58n::platform
