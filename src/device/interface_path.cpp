// Reading a Windows-style interface path ("\\?\hid#vid_0c45&pid_....&mi_00#...").

#include <optional>
#include <string>
#include <string_view>

#include "device/discovery.h"

namespace tq58n::device {

namespace {

constexpr std::string_view kInterfaceMarker = "mi_";
// The interface part never starts the path (it opens with "\\?\"), so a spelling before this
// position is not taken as one.
constexpr std::size_t kFirstMarkerPosition = 3;

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

}  // namespace

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<int> interfaceNumberFromPath(std::string_view path) {
    const std::string lower = toLowerAscii(path);
    for (std::size_t at = lower.find(kInterfaceMarker, kFirstMarkerPosition);
         at != std::string::npos; at = lower.find(kInterfaceMarker, at + 1)) {
        const std::size_t digits = at + kInterfaceMarker.size();
        if (digits + 2 > lower.size()) break;
        const std::optional<int> high = hexDigit(lower[digits]);
        const std::optional<int> low = hexDigit(lower[digits + 1]);
        if (high && low) return *high * 16 + *low;
    }
    return std::nullopt;
}

}  // namespace tq58n::device
