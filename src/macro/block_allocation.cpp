/*
 * Finds room for a new macro block from the slot table. freeGaps lists each gap that starts at the
 * macro area's start or right after a used block, and runs to just before the nearest used block
 * above it or to the area's end. bestFit then picks the smallest gap that is large enough.
 */
#include "macro/block_allocation.h"

#include <limits>

namespace tq58n::macro {

std::vector<FreeGap> freeGaps(const config::MacroSlotTable& slots, std::uint32_t memoryTop) {
    const long long areaEnd = static_cast<long long>(memoryTop) - 2;  // the top two stay unused
    std::vector<long long> candidates{config::layout::kMacroArea};
    for (const auto& slot : slots) {
        if (!slot.used()) continue;
        const long long after = static_cast<long long>(slot.start) + slot.length;
        if (after >= 1) candidates.push_back(after);
    }
    std::vector<FreeGap> gaps;
    for (const long long c : candidates) {
        bool blockStartsHere = false;
        long long end = areaEnd;
        for (const auto& slot : slots) {
            if (!slot.used()) continue;
            if (slot.start == c) blockStartsHere = true;
            // The nearest used block above c bounds the gap; e.g. c = 0x500 with blocks at 0x520
            // and 0x600 gives end 0x51F and size 0x20.
            if (slot.start > c && static_cast<long long>(slot.start) - 1 < end) {
                end = static_cast<long long>(slot.start) - 1;
            }
        }
        // A candidate where a block already starts, or one above the area's end, gives no gap.
        if (blockStartsHere || end < c) continue;
        gaps.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(end - c + 1)});
    }
    return gaps;
}

std::optional<std::uint32_t> bestFit(const std::vector<FreeGap>& gaps, std::uint32_t size) {
    std::optional<FreeGap> best;
    for (const auto& gap : gaps) {
        if (gap.size >= size && (!best || gap.size < best->size)) best = gap;
    }
    if (!best) return std::nullopt;
    return best->start;
}

}  // namespace tq58n::macro
