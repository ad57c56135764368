// Memory access: block reads in seven-byte steps, chunk writes through the staging area, block
// writes in 32-byte chunks.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "device/command_set.h"
#include "device/counting_sleeper.h"
#include "device/fake_hid_backend.h"
#include "device/fake_link.h"

namespace tq58n::device {
namespace {

using testing::Call;
using testing::CountingSleeper;
using testing::FakeHidBackend;
using testing::kForever;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPath = testing::kMousePath;

// Yields bytes first, first+1 and onward, wrapping past 0xFF, so each position can be recognised
// in the sent reports.
Bytes counting(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Reads the 24-bit little-endian address from bytes 3 to 5, as memoryResponder does; for example,
// bytes 0x80, 0x03, 0x00 give 0x380.
std::uint32_t addressOf(const Bytes& report) {
    return report[3] | (report[4] << 8) | (report[5] << 16);
}

// Each test starts with no device and adds its mouse to the fixture's backend before calling
// commands.
class MemoryAccessTest : public ::testing::Test, protected testing::FakeLink {};

TEST_F(MemoryAccessTest, ReadBlockReadsSevenBytesPerExchangeAndDropsTheRest) {
    const Bytes memory = counting(0x400, 0);
    backend.add(testing::mouseDevice(kPath)).respond = testing::memoryResponder(memory);
    constexpr std::uint32_t kStart = 0x120;

    // Thirty-two bytes take five exchanges of seven, 35 bytes in all. The last exchange at 0x13C
    // keeps 0x13C to 0x13F, and the 33rd byte is a sentinel showing that 0x140 to 0x142 are not
    // written past the span.
    Bytes buffer(33, 0xCC);
    EXPECT_TRUE(commands.ReadBlock(kStart, std::span(buffer).first(32)));

    std::vector<std::uint32_t> addresses;
    for (const Bytes& report : backend.sent()) {
        EXPECT_EQ(report[1], command::kMemory);
        EXPECT_EQ(report[2], sub::kReadMemory);
        addresses.push_back(addressOf(report));
    }
    EXPECT_EQ(addresses, (std::vector<std::uint32_t>{kStart, kStart + 7, kStart + 14, kStart + 21,
                                                     kStart + 28}));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 32),
              Bytes(memory.begin() + kStart, memory.begin() + kStart + 32));
    EXPECT_EQ(buffer[32], 0xCC) << "the last answer's extra bytes are dropped";
}

TEST_F(MemoryAccessTest, ReadBlockWithALostReadGoesOnAndReportsIt) {
    const Bytes memory = counting(0x100, 0x40);
    const auto readMemory = testing::memoryResponder(memory);
    backend.add(testing::mouseDevice(kPath)).respond = [&](const FeatureReport& request) {
        // The read at 0x07 never completes.
        return request[3] == 0x07 ? testing::kBusyReport : readMemory(request);
    };

    // Twenty-one bytes mean reads at 0, 7 and 14. Only byte 3 is compared, so the busy answer hits
    // the middle read, and because the responder itself answers busy, that handle never leaves its
    // answer phase.
    Bytes buffer(21, 0xCC);
    EXPECT_FALSE(commands.ReadBlock(0, buffer));

    // One send per exchange: the lost read is not sent again.
    EXPECT_EQ(backend.count(Call::Set), 3);
    Bytes expected(memory.begin(), memory.begin() + 21);
    std::fill(expected.begin() + 7, expected.begin() + 14, 0);
    EXPECT_EQ(buffer, expected) << "a lost read stores zeros";
}

TEST_F(MemoryAccessTest, WriteChunkOf32StagesSixReportsAndCommits) {
    backend.add(testing::mouseDevice(kPath));
    const Bytes data = counting(32, 0x40);

    EXPECT_TRUE(commands.WriteChunk(0x000380, data));

    // Stage reports carry their offset in byte 2 (0, 6, 12 and so on up to 30) followed by six
    // data bytes. The commit holds the address little-endian, the length 32, then 0x12 and a
    // checksum: 0x05^0x02^0x80^0x03^0x00^0x20^0x12 = 0xB6.
    const std::vector<Bytes> expected = {
        {0, 9, 0, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45},
        {0, 9, 6, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B},
        {0, 9, 12, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51},
        {0, 9, 18, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57},
        {0, 9, 24, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D},
        // Two new bytes; the rest keep what the previous report carried.
        {0, 9, 30, 0x5E, 0x5F, 0x5A, 0x5B, 0x5C, 0x5D},
        {0, 5, 2, 0x80, 0x03, 0x00, 32, 0x12, 0xB6},
    };
    EXPECT_EQ(backend.sent(), expected);
    // Staged reports read no answer; 1 ms before the commit, its own pauses, 2 ms after.
    EXPECT_EQ(sleeper.sleeps(), (std::vector<int>{1, 10, 2, 2}));
}

TEST_F(MemoryAccessTest, ShortChunksStageOnlyWhatTheyHave) {
    struct Case {
        std::size_t length;
        std::vector<Bytes> stageReports;
    };
    // Two bytes fit in one stage report whose unused bytes are zero. Seven bytes need a second
    // report, which carries 0xA6 and keeps 0xA1 to 0xA5 from the first.
    const Case cases[] = {
        {2, {{0, 9, 0, 0xA0, 0xA1, 0, 0, 0, 0}}},
        {7,
         {{0, 9, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5},
          {0, 9, 6, 0xA6, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}}},
    };
    backend.add(testing::mouseDevice(kPath));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        backend.clearLog();
        // Exactly the caller's bytes: the address sanitizer catches any read past them.
        const Bytes data = counting(c.length, 0xA0);
        EXPECT_TRUE(commands.WriteChunk(0x1234, data));

        std::vector<Bytes> expected = c.stageReports;
        const auto length = static_cast<std::uint8_t>(c.length);
        // The address 0x1234 goes out as 0x34, 0x12, 0x00; for length 2 the checksum works out to
        // 0x31.
        expected.push_back({0, 5, 2, 0x34, 0x12, 0x00, length, 0x12,
                            static_cast<std::uint8_t>(0x05 ^ 0x02 ^ 0x34 ^ 0x12 ^ length ^ 0x12)});
        EXPECT_EQ(backend.sent(), expected);
    }
}

TEST_F(MemoryAccessTest, WriteChunkRefusesLengthsOutsideTheStagingArea) {
    backend.add(testing::mouseDevice(kPath));
    // Zero bytes and 33 bytes both fall outside the 1 to 32 a chunk may hold, and both are refused
    // before any lock, open or pause.
    const Bytes tooLong(33, 1);
    EXPECT_FALSE(commands.WriteChunk(0x100, {}));
    EXPECT_FALSE(commands.WriteChunk(0x100, tooLong));
    EXPECT_TRUE(backend.log().empty());
    EXPECT_TRUE(sleeper.sleeps().empty());
}

TEST_F(MemoryAccessTest, WriteChunkFailsWhenAnyExchangeFails) {
    const Bytes data = counting(12, 0);
    {
        SCOPED_TRACE("mouse gone");
        // No device has been added yet, so nothing matches this path and the chunk fails before
        // anything is sent.
        connection.setDevicePath("\\\\?\\hid#gone");
        EXPECT_FALSE(commands.WriteChunk(0x100, data));
        connection.setDevicePath(kPath);
    }
    {
        SCOPED_TRACE("commit unanswered");
        testing::FakeDevice& mouse = backend.add(testing::mouseDevice(kPath));
        mouse.busyAfterRequest = kForever;  // only the commit waits for an answer
        backend.clearLog();
        // Twelve bytes make two stage reports plus the commit, and only the commit reads busy
        // answers.
        EXPECT_FALSE(commands.WriteChunk(0x100, data));
        EXPECT_EQ(backend.count(Call::Set), 3) << "every report of the chunk is still sent";
    }
}

TEST_F(MemoryAccessTest, WriteBlockCutsThirtyTwoByteChunks) {
    backend.add(testing::mouseDevice(kPath));
    const Bytes data = counting(70, 0);
    constexpr std::uint32_t kStart = 0xFFF0;  // the second chunk crosses into the third byte

    // The chunks start at 0xFFF0, 0x10010 and 0x10030, and the 70 bytes split as 32, 32 and 6.
    // Each chunk's address and length are read back from its commit report.
    EXPECT_TRUE(commands.WriteBlock(kStart, data));

    std::vector<std::pair<std::uint32_t, int>> commits;
    int stageReports = 0;
    Bytes lastStage;
    for (const Bytes& report : backend.sent()) {
        if (report[1] == command::kStageData) {
            ++stageReports;
            lastStage = report;
        } else {
            commits.emplace_back(addressOf(report), report[6]);
        }
    }
    EXPECT_EQ(commits, (std::vector<std::pair<std::uint32_t, int>>{
                           {kStart, 32}, {kStart + 32, 32}, {kStart + 64, 6}}));
    EXPECT_EQ(stageReports, 6 + 6 + 1);
    // The last chunk holds bytes 64 to 69, which fill exactly one stage report at offset 0.
    EXPECT_EQ(lastStage, (Bytes{0, 9, 0, 64, 65, 66, 67, 68, 69}));
}

TEST_F(MemoryAccessTest, WriteBlockOfNothingSendsNothing) {
    backend.add(testing::mouseDevice(kPath));
    // An empty block is refused before any lock or open.
    EXPECT_FALSE(commands.WriteBlock(0x100, {}));
    EXPECT_TRUE(backend.log().empty());
}

TEST_F(MemoryAccessTest, WriteBlockTriesEveryChunkAndReportsAFailedOne) {
    testing::FakeDevice& mouse = backend.add(testing::mouseDevice(kPath));
    // The first chunk's commit (address 0) is never answered; the later chunks still go out.
    mouse.respond = [](const FeatureReport& request) {
        const bool commit = request[1] == command::kMemory && request[2] == sub::kCommitStagedData;
        return commit && request[3] == 0 ? testing::kBusyReport : FeatureReport{};
    };
    const Bytes data = counting(70, 0);
    EXPECT_FALSE(commands.WriteBlock(0, data));
    // Thirteen stage reports (6, 6 and 1) plus three commits: the failed first chunk does not stop
    // the other two.
    EXPECT_EQ(backend.count(Call::Set), 13 + 3);
}

// The lock between processes covers the whole chunk, stage reports and commit, and is taken
// once: the chunk's own exchanges share it instead of locking the device again.
TEST_F(MemoryAccessTest, WriteChunkHoldsTheDeviceOnceForTheWholeChunk) {
    backend.add(testing::mouseDevice(kPath));
    ASSERT_TRUE(commands.WriteChunk(0x100, counting(32, 1)));

    // With Lock first and Unlock last, the open, every set and get, and the close all happen while
    // the guard is held.
    const auto log = backend.log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().call, Call::Lock);
    EXPECT_EQ(log.back().call, Call::Unlock);
    EXPECT_EQ(backend.count(Call::Lock), 1);
    EXPECT_EQ(backend.count(Call::Set), 7);
    EXPECT_EQ(backend.lockConflicts(), 0);
}

TEST_F(MemoryAccessTest, WriteChunkSendsNothingWhileAnotherProcessHoldsTheDevice) {
    // lockDevice refuses before any open, and a refused lock is not logged, so the log holds no
    // Open and no Set.
    backend.add(testing::mouseDevice(kPath)).lockFails = true;
    EXPECT_FALSE(commands.WriteChunk(0x100, counting(32, 1)));
    EXPECT_EQ(backend.count(Call::Set), 0);
    EXPECT_EQ(backend.count(Call::Open), 0);
}

}  // namespace
}  // namespace tq58n::device
