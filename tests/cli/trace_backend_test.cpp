#include "cli/trace_backend.h"

#include <gtest/gtest.h>

#include <sstream>

#include "emulator/virtual_hid_backend.h"

namespace tq58n::cli {
namespace {

TEST(TraceBackend, WritesEveryFeatureReportBothWays) {
    emulator::VirtualHidBackend inner(false);
    const std::string path = inner.addMouse(std::make_shared<emulator::VirtualMouse>());
    std::ostringstream out;
    TraceBackend trace(inner, out);

    auto handle = trace.open(path);
    ASSERT_NE(handle, nullptr);
    const std::vector<std::uint8_t> request = {0, 5, 1, 0x34, 0x12, 0, 0x56, 0x12, 0x66};
    EXPECT_TRUE(handle->setFeature(request));
    std::vector<std::uint8_t> answer(9, 0);
    EXPECT_TRUE(handle->getFeature(answer));

    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "> 00 05 01 34 12 00 56 12 66");
    EXPECT_EQ(second.substr(0, 2), "< ");
    EXPECT_EQ(second.size(), 2u + 9 * 3 - 1);
}

}  // namespace
}  // namespace tq58n::cli
