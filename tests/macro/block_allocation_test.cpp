#include "macro/block_allocation.h"

#include <gtest/gtest.h>

namespace tq58n::macro {
namespace {

constexpr std::uint32_t kTop = 0x1FFF;

config::MacroSlotTable table(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> used) {
    config::MacroSlotTable slots;
    std::size_t s = 0;
    for (const auto& [start, length] : used) {
        slots[s].start = start;
        slots[s].length = length;
        s += 7;  // any slots: the order of the table, not of the addresses, counts
    }
    return slots;
}

TEST(BlockAllocationTest, AnEmptyMouseHasOneGapFrom0x400) {
    const config::MacroSlotTable empty;
    EXPECT_EQ(config::FreeMemory(empty, kTop), 7166);
    const auto gaps = freeGaps(empty, kTop);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].start, 0x400u);
    EXPECT_EQ(gaps[0].size, 7166u);
}

TEST(BlockAllocationTest, BestFitTakesTheSmallestGapThatHolds) {
    // Gaps of 100 bytes at 0x500 and 70 bytes at 0x700; the last block reaches the top.
    const auto slots = table({{0x400, 0x100}, {0x564, 0x700 - 0x564}, {0x746, 0x1FFE - 0x746}});
    EXPECT_EQ(config::FreeMemory(slots, kTop), 170);
    const auto gaps = freeGaps(slots, kTop);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(bestFit(gaps, 64), 0x700u);
    EXPECT_EQ(bestFit(gaps, 70), 0x700u);
    EXPECT_EQ(bestFit(gaps, 71), 0x500u);
    EXPECT_EQ(bestFit(gaps, 120), std::nullopt);  // enough in total, not in one piece
}

TEST(BlockAllocationTest, EqualGapsGoToTheFirstFound) {
    // Two gaps of 16: one at 0x400 (before the first block), one after slot 0's block.
    const auto slots = table({{0x410, 0x10}, {0x430, 0x1FFE - 0x430}});
    const auto gaps = freeGaps(slots, kTop);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(bestFit(gaps, 16), 0x400u);
}

}  // namespace
}  // namespace tq58n::macro
