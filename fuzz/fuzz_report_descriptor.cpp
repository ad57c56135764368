// HID report descriptors, as a device or a file gives them.

#include "platform/report_descriptor.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = platform::parseReportDescriptor(std::span(data, size));
    if (!parsed.ok() && parsed.errorAt > size) __builtin_trap();
    return 0;
}
