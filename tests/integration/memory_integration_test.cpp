// Memory access through the device link against the virtual mouse.

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "virtual_rig.h"

namespace tq58n::test {
namespace {

class Memory : public ::testing::Test {
protected:
    // Each test gets a freshly plugged mouse reached through the path that discovery finds. The
    // traffic log is cleared last, so the counts a test checks include only its own reports and
    // not those of discovery.
    void SetUp() override {
        mouse = rig.plug();
        rig.connection.setDevicePath(rig.discovery.FindMouse());
        ASSERT_TRUE(rig.connection.connected());
        mouse->traffic().clear();
    }

    // Byte i is seed + 7·i, kept to its low 8 bits: seed 3 gives 3, 10, 17, … For longer runs the
    // values wrap, so with seed 1, byte 37 is 260 mod 256 = 4.
    static std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
        return bytes;
    }

    VirtualRig rig;
    std::shared_ptr<emulator::VirtualMouse> mouse;
};

// The block covers 0x455 through 0x4B9. The two peeks check the bytes just before it and just
// after it (0x4BA), which must still be zero.
TEST_F(Memory, BlockRoundTripAcrossChunksAtAnOddAddress) {
    const auto bytes = pattern(101, 3);
    ASSERT_TRUE(rig.commands.WriteBlock(0x455, bytes));
    std::vector<std::uint8_t> back(bytes.size());
    ASSERT_TRUE(rig.commands.ReadBlock(0x455, back));
    EXPECT_EQ(back, bytes);
    // Neighbours untouched.
    EXPECT_EQ(mouse->peek(0x454), 0);
    EXPECT_EQ(mouse->peek(0x455 + 101), 0);
}

// Each expectation holds when addresses are taken modulo 0x2000: both 0xFFFF and 0x7FFF reduce to
// 0x1FFF.
TEST_F(Memory, WritesWrapAtTheEndOfThe8KiBMemory) {
    ASSERT_TRUE(rig.commands.WriteByte(0xFFFF, 0x12));
    EXPECT_EQ(rig.commands.ReadByte(0x1FFF).value, 0x12);
    EXPECT_EQ(rig.commands.ReadByte(0x7FFF).value, 0x12);
}

// The ranges 0x400–0x53F and 0x800–0x93F do not overlap. Any byte out of place therefore means the
// two writers' requests interleaved.
TEST_F(Memory, TwoThreadsWritingBlocksAtOnceBothLandIntact) {
    const auto first = pattern(320, 1);
    const auto second = pattern(320, 200);
    std::thread a([&] { EXPECT_TRUE(rig.commands.WriteBlock(0x400, first)); });
    std::thread b([&] { EXPECT_TRUE(rig.commands.WriteBlock(0x800, second)); });
    a.join();
    b.join();

    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(mouse->peek(0x400 + i), first[i]) << i;
        ASSERT_EQ(mouse->peek(0x800 + i), second[i]) << i;
    }
}

TEST_F(Memory, AStuckBusyBitLosesTheAnswerAndReadsAsZero) {
    mouse->poke(0x20, 0x99);
    emulator::Faults faults;
    faults.busyStuck = true;
    mouse->setFaults(faults);

    const auto answer = rig.commands.ReadByte(0x20);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.value, 0);
    // The readiness poll gave up after 41 reads: the request never went out.
    EXPECT_TRUE(mouse->traffic().requests().empty());
    EXPECT_EQ(mouse->traffic().count(emulator::ReportKind::GetFeature),
              static_cast<std::size_t>(device::DeviceLink::kReadinessReads));
}

// The fault removes the mouse after 20 reports. The test expects the 96-byte write to report
// failure and the mouse to end up unplugged.
TEST_F(Memory, UnplugInTheMiddleOfABlockWriteIsReported) {
    emulator::Faults faults;
    faults.unplugAfterReports = 20;
    mouse->setFaults(faults);

    EXPECT_FALSE(rig.commands.WriteBlock(0x400, pattern(96, 5)));
    EXPECT_FALSE(mouse->plugged());
}

TEST_F(Memory, ABusyMouseIsWaitedFor) {
    emulator::Faults faults;
    faults.busyReads = 5;
    mouse->setFaults(faults);
    mouse->poke(0x30, 0x42);
    // The busy reads are measured as a difference from this value, because the sleeper's total
    // also counts any sleeps made in SetUp.
    const long before = rig.sleeper.total;

    const auto answer = rig.commands.ReadByte(0x30);

    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.value, 0x42);
    EXPECT_GE(rig.sleeper.total - before, 5);  // a 1-ms pause per busy read
}

}  // namespace
}  // namespace tq58n::test
