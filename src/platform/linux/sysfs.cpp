#include "platform/linux/sysfs.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace tq58n::platform {

namespace {

constexpr std::size_t kMaxUeventSize = 8192;
constexpr std::size_t kMaxAttributeSize = 256;
// A class folder holds one entry per device; far fewer than this on any machine.
constexpr std::size_t kMaxClassEntries = 4096;

std::string trimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The number after the prefix, for ordering hidraw2 before hidraw10; names without one last.
std::uint64_t entryNumber(const std::string& name, std::size_t prefixLength) {
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (std::size_t i = prefixLength; i < name.size() && digits < 9; ++i, ++digits) {
        if (name[i] < '0' || name[i] > '9') return UINT64_MAX;
        number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
    }
    return digits == 0 ? UINT64_MAX : number;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::filesystem::path& path,
                                                         std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(maxBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

std::map<std::string, std::string> readUevent(const std::filesystem::path& deviceDir) {
    std::map<std::string, std::string> values;
    const auto bytes = readBoundedFile(deviceDir / "uevent", kMaxUeventSize);
    if (!bytes) return values;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            values.emplace(std::string(line.substr(0, equals)),
                           trimLineEnd(std::string(line.substr(equals + 1))));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return values;
}

std::optional<std::string> readAttribute(const std::filesystem::path& deviceDir,
                                         const std::string& name) {
    const auto bytes = readBoundedFile(deviceDir / name, kMaxAttributeSize);
    if (!bytes) return std::nullopt;
    return trimLineEnd(std::string(bytes->begin(), bytes->end()));
}

std::optional<std::uint32_t> parseHex(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::optional<std::string> deviceNode(const SysfsLayout& layout,
                                      const std::map<std::string, std::string>& uevent) {
    const auto name = uevent.find("DEVNAME");
    if (name == uevent.end() || name->second.empty()) return std::nullopt;
    const std::filesystem::path relative(name->second);
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    return (layout.devRoot / relative).string();
}

std::vector<std::filesystem::path> classDevices(const SysfsLayout& layout,
                                                const std::string& className,
                                                const std::string& prefix) {
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(layout.sysfsRoot / "class" / className, error);
    for (std::size_t seen = 0;
         !error && entries != std::filesystem::directory_iterator() && seen < kMaxClassEntries;
         entries.increment(error), ++seen) {
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::error_code resolveError;
        const auto resolved = std::filesystem::canonical(entries->path(), resolveError);
        if (resolveError) continue;
        found.emplace_back(entryNumber(name, prefix.size()), resolved);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> devices;
    for (auto& [number, path] : found) devices.push_back(std::move(path));
    return devices;
}

bool isInside(const std::filesystem::path& dir, const std::filesystem::path& ancestor) {
    const std::filesystem::path relative = dir.lexically_relative(ancestor);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace tq58n::platform
