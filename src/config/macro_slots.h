#pragma once
// The program's picture of the macros stored in the mouse: one slot per button of every
// profile (slot = 16 × profile + button), each naming the block that holds its macro.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "config/config_layout.h"

namespace tq58n::device {
class CommandSet;
}

namespace tq58n::config {

inline constexpr std::uint32_t kMacroTypeOnce = 8;

struct MacroSlot {
    std::string name;
    std::uint32_t start = 0;  // block start address; 0 = empty slot
    std::uint32_t entry = 0;  // address of the macro's first step
    std::uint32_t length = 0;
    std::uint32_t type = kMacroTypeOnce;  // 8 once, 9 loop, 10 firekey
    std::uint32_t assigned = 0;
    bool used() const { return start != 0; }
};

using MacroSlotTable = std::array<MacroSlot, layout::kMacroSlotCount>;

// Bytes free for macros: everything below the top that no slot uses, less the configuration
// area and the two top bytes. With `leaveOut`, that slot's block counts as free.
int FreeMemory(const MacroSlotTable& slots, std::uint32_t memoryTop,
               std::optional<int> leaveOut = std::nullopt);

// Fills the table from the directory and mode bytes of a configuration image and reads the name
// of every used slot from its block. `progress` is told after each slot (0 to 1).
MacroSlotTable loadMacroSlots(device::CommandSet& commands,
                              std::span<const std::uint8_t, layout::kConfigImageSize> image,
                              const std::function<void(double)>& progress);

}  // namespace tq58n::config
