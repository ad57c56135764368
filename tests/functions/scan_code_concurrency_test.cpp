// The scan-code table is parsed on its first use; several threads may get there at once.

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "functions/scan_code_table.h"

namespace tq58n::functions {
namespace {

TEST(ScanCodeConcurrencyTest, FirstUseFromManyThreadsGivesOneTable) {
    std::array<int, 8> usages{};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < usages.size(); ++i) {
        threads.emplace_back([&usages, i] { usages[i] = UsageFromScanCode(43); });
    }
    for (auto& thread : threads) thread.join();
    for (const int usage : usages) EXPECT_EQ(usage, 49);
}

}  // namespace
}  // namespace tq58n::functions
