#pragma once
// Small readers for the kernel's sysfs files. Everything read here comes from outside the
// program, so sizes are bounded and malformed content reads as absent.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq58n::platform {

// Where the kernel's trees are: the real ones by default, a temporary copy in tests.
struct SysfsLayout {
    std::filesystem::path sysfsRoot = "/sys";
    std::filesystem::path devRoot = "/dev";
};

// At most maxBytes of a file; nullopt when it cannot be read or is longer.
std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::filesystem::path& path,
                                                         std::size_t maxBytes);

// The KEY=value lines of a uevent file.
std::map<std::string, std::string> readUevent(const std::filesystem::path& deviceDir);

// A one-line attribute without its line end.
std::optional<std::string> readAttribute(const std::filesystem::path& deviceDir,
                                         const std::string& name);

// A hexadecimal number as sysfs prints them ("00", "0c45", "00000C45"); nullopt when the text is
// not one or exceeds 32 bits.
std::optional<std::uint32_t> parseHex(std::string_view text);

// The device node named by a uevent's DEVNAME, under the layout's /dev; nullopt when the name
// would leave it.
std::optional<std::string> deviceNode(const SysfsLayout& layout,
                                      const std::map<std::string, std::string>& uevent);

// The entries of a class folder (/sys/class/NAME) whose names start with prefix, resolved to
// their device folders, ordered by the number after the prefix.
std::vector<std::filesystem::path> classDevices(const SysfsLayout& layout,
                                                const std::string& className,
                                                const std::string& prefix);

// Whether dir lies inside ancestor (both resolved paths).
bool isInside(const std::filesystem::path& dir, const std::filesystem::path& ancestor);

}  // namespace tq58n::platform
