#pragma once
// Where a new macro block fits in the mouse's macro area, from the slot table alone.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/macro_slots.h"

namespace tq58n::macro {

struct FreeGap {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

// The free gaps of the macro area (0x400 to MemoryTop − 2): one may begin at 0x400 and after
// every used block, in that order (0x400 first, then slot order), unless a block starts there.
std::vector<FreeGap> freeGaps(const config::MacroSlotTable& slots, std::uint32_t memoryTop);

// The smallest gap that holds `size` bytes (the first found among equal sizes).
std::optional<std::uint32_t> bestFit(const std::vector<FreeGap>& gaps, std::uint32_t size);

}  // namespace tq58n::macro
