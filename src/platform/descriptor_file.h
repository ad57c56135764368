#pragma once
// Reading a HID report descriptor from a file: a binary copy such as sysfs's
// report_descriptor, or a hidraw node, which is asked for its interface's descriptor.

#include <cstdint>
#include <string>
#include <vector>

namespace tq58n::platform {

struct DescriptorBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success: one sentence saying why the file could not be read
    bool ok() const { return error.empty(); }
};

[[nodiscard]] DescriptorBytes readReportDescriptorFile(const std::string& path);

}  // namespace tq58n::platform
