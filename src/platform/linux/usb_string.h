#pragma once
// Reading a USB string descriptor of the device behind a HID interface, without claiming or
// detaching any interface: the mouse keeps working while the program asks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::platform {

// String `index` through a hiddev node (HIDIOCGSTRING: the kernel fetches it over the control
// pipe and hands it over as UTF-8), as the raw UTF-16LE bytes Windows gives.
std::optional<std::vector<std::uint8_t>> readStringViaHiddev(const std::string& hiddevNode,
                                                             int index);

// UTF-8 to UTF-16LE bytes; nullopt for text that is not valid UTF-8.
std::optional<std::vector<std::uint8_t>> utf8ToUtf16le(std::string_view text);

}  // namespace tq58n::platform
