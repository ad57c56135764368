#pragma once
// Linux key codes (KEY_*) to the PC set-1 scan codes that the product's key tables are written
// in. The kernel's own numbering follows set 1 for the main block, so most keys map to
// themselves; the rest are listed.

#include <cstdint>
#include <optional>

namespace tq58n::platform {

struct Set1Key {
    std::uint8_t makeCode = 0;
    bool extended = false;
    std::uint16_t scanCode = 0;          // makeCode, 0xE000 + makeCode when extended, 197 for Pause
    std::uint8_t windowsVirtualKey = 0;  // only for the keys whose handling depends on it
};

// nullopt for keys without a set-1 code (the recorder does not record them).
std::optional<Set1Key> set1KeyForLinuxCode(unsigned linuxKeyCode);

}  // namespace tq58n::platform
