// Exchanges and chunk writes from several threads at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "device/command_set.h"
#include "device/counting_sleeper.h"
#include "device/fake_hid_backend.h"

namespace tq58n::device {
namespace {

using testing::CountingSleeper;
using testing::FakeHidBackend;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b&0&0000";
constexpr int kRounds = 200;

TEST(ConcurrencyTest, ExchangesOfTwoThreadsDoNotInterleave) {
    FakeHidBackend backend;
    backend.add(testing::mouseDevice(kPath)).respond = testing::echoResponder();
    CountingSleeper sleeper(/*yieldOnSleep=*/true);
    DeviceLink link{backend, sleeper};

    // Each answer echoes the mouse's last request: an exchange of the other thread between a
    // request and its answer would show up as the other thread's bytes.
    const auto run = [&](std::uint8_t tag, int& mismatches) {
        for (int i = 0; i < kRounds; ++i) {
            FeatureReport request{0, 4, tag, static_cast<std::uint8_t>(i), 0, 0, 0, 0x12, 0};
            FeatureReport answer{};
            if (link.TransactByPath(request, answer, kPath, 0) != ExchangeOutcome::Completed ||
                answer[2] != tag || answer[3] != static_cast<std::uint8_t>(i)) {
                ++mismatches;
            }
        }
    };
    int mismatchesA = 0;
    int mismatchesB = 0;
    std::thread a(run, std::uint8_t{0xA}, std::ref(mismatchesA));
    std::thread b(run, std::uint8_t{0xB}, std::ref(mismatchesB));
    a.join();
    b.join();
    EXPECT_EQ(mismatchesA, 0);
    EXPECT_EQ(mismatchesB, 0);
}

TEST(ConcurrencyTest, ChunksOfTwoThreadsDoNotInterleave) {
    FakeHidBackend backend;
    backend.add(testing::mouseDevice(kPath));
    CountingSleeper sleeper(/*yieldOnSleep=*/true);
    DeviceLink link{backend, sleeper};
    Connection connection;
    connection.setDevicePath(kPath);
    CommandSet commands{link, connection};

    // Thread A writes 0xAA bytes to 0x100, thread B 0xBB bytes to 0x200.
    const auto run = [&](std::uint8_t fill, std::uint32_t address) {
        const Bytes data(32, fill);
        for (int i = 0; i < kRounds; ++i) EXPECT_TRUE(commands.WriteChunk(address, data));
    };
    std::thread a(run, std::uint8_t{0xAA}, 0x100);
    std::thread b(run, std::uint8_t{0xBB}, 0x200);
    a.join();
    b.join();

    // The log must be whole chunks: six stage reports of one thread, then that thread's commit.
    const std::vector<Bytes> sent = backend.sent();
    ASSERT_EQ(sent.size(), 2u * kRounds * 7);
    for (std::size_t chunk = 0; chunk < sent.size(); chunk += 7) {
        SCOPED_TRACE(chunk);
        const std::uint8_t fill = sent[chunk][3];
        for (std::size_t i = 0; i < 6; ++i) {
            const Bytes& stage = sent[chunk + i];
            ASSERT_EQ(stage[1], command::kStageData);
            ASSERT_EQ(stage[2], 6 * i);
            ASSERT_EQ(stage[3], fill);
        }
        const Bytes& commit = sent[chunk + 6];
        ASSERT_EQ(commit[1], command::kMemory);
        ASSERT_EQ(commit[2], sub::kCommitStagedData);
        ASSERT_EQ(commit[4], fill == 0xAA ? 0x01 : 0x02);
    }
}

// A thread's single exchanges beside another thread's chunk share the chunk's hold of the
// device: neither thread locks the device a second time (which would wait for itself).
TEST(ConcurrencyTest, ExchangesBesideAChunkShareItsHoldOfTheDevice) {
    FakeHidBackend backend;
    backend.add(testing::mouseDevice(kPath)).respond = testing::echoResponder();
    CountingSleeper sleeper(/*yieldOnSleep=*/true);
    DeviceLink link{backend, sleeper};
    Connection connection;
    connection.setDevicePath(kPath);
    CommandSet commands{link, connection};

    std::thread chunks([&] {
        for (int i = 0; i < kRounds; ++i) EXPECT_TRUE(commands.WriteChunk(0x100, Bytes(32, 0xAA)));
    });
    std::thread singles([&] {
        for (int i = 0; i < kRounds; ++i) {
            FeatureReport request{0, 4, 1, static_cast<std::uint8_t>(i), 0, 0, 0, 0x12, 0};
            FeatureReport answer{};
            EXPECT_EQ(link.TransactByPath(request, answer, kPath, 0), ExchangeOutcome::Completed);
        }
    });
    chunks.join();
    singles.join();
    EXPECT_EQ(backend.lockConflicts(), 0);
    EXPECT_EQ(backend.count(testing::Call::Lock), backend.count(testing::Call::Unlock));
}

}  // namespace
}  // namespace tq58n::device
