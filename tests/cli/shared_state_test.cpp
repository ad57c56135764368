// Several processes on one STATE: the first serves its virtual mouse to the others, so their
// commands run side by side on the same mouse instead of one after the other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "emulator/virtual_hid_backend.h"
#include "platform/backend_sharing.h"
#include "platform/file_lock.h"
#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;

class SharedState : public StateFolderTest {
protected:
    // A write of 64 bytes from first on: two chunks through the staging area.
    std::vector<std::string> writeBlock(const std::string& address, int first) const {
        std::vector<std::string> args = {virtualMouse(), "write", address};
        for (int i = 0; i < 64; ++i) args.push_back(std::to_string((first + i) % 256));
        return args;
    }

    std::vector<int> readBlock(const std::string& address) const {
        const auto result = runTool({virtualMouse(), "--json", "read", address, "64"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out)["bytes"].get<std::vector<int>>();
    }

    static std::vector<int> counting(int first) {
        std::vector<int> bytes;
        for (int i = 0; i < 64; ++i) bytes.push_back((first + i) % 256);
        return bytes;
    }
};

TEST_F(SharedState, TwoWritesAtOnceEndWithBothBlocksIntact) {
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int a = 1 + round, b = 101 + round;
        auto first =
            std::async(std::launch::async, [&] { return runTool(writeBlock("0x1000", a)); });
        auto second =
            std::async(std::launch::async, [&] { return runTool(writeBlock("0x1100", b)); });
        const ToolResult one = first.get();
        const ToolResult two = second.get();
        EXPECT_EQ(one.exitCode, 0) << one.err;
        EXPECT_EQ(two.exitCode, 0) << two.err;

        EXPECT_EQ(readBlock("0x1000"), counting(a));
        EXPECT_EQ(readBlock("0x1100"), counting(b));
    }
    EXPECT_FALSE(std::filesystem::exists(state() + ".sock")) << "the last server removed it";
}

// This test process serves STATE as a running program would; tq58nctl finds it served.
TEST_F(SharedState, VirtualPressReachesTheProcessServingState) {
    platform::FileLockResult lock = platform::tryLockFile(state() + ".lock");
    ASSERT_TRUE(lock.lock);
    auto mouse = std::make_shared<emulator::VirtualMouse>();
    emulator::VirtualHidBackend backend;
    backend.addMouse(mouse);
    auto served = platform::serveBackend(backend, state() + ".sock",
                                         [&](int button) { return mouse->press(button); });
    ASSERT_TRUE(served.server) << served.error;

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::vector<std::uint8_t>> reports;
    const auto subscription =
        backend.subscribeVendorInput([&](const std::string&, std::span<const std::uint8_t> r) {
            std::lock_guard guard(mutex);
            reports.emplace_back(r.begin(), r.end());
            arrived.notify_all();
        });

    const auto press = runTool({"virtual", "press", state(), "g3"});
    ASSERT_EQ(press.exitCode, 0) << press.err;
    EXPECT_THAT(press.out, HasSubstr("status notification: 0b 0c"));
    {
        std::unique_lock guard(mutex);
        ASSERT_TRUE(
            arrived.wait_for(guard, std::chrono::seconds(10), [&] { return !reports.empty(); }));
        EXPECT_EQ(reports[0][1], 0x0C);
    }
    EXPECT_EQ(mouse->live().profile, 1);

    // Another client reads the status the press left, and writes what the server then holds.
    const auto show = runTool({virtualMouse(), "--json", "show"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(nlohmann::json::parse(show.out)["current_profile"], 1);
    ASSERT_EQ(runTool({virtualMouse(), "write", "0x1234", "0x56"}).exitCode, 0);
    EXPECT_EQ(mouse->peek(0x1234), 0x56);

    EXPECT_FALSE(std::filesystem::exists(state())) << "only the serving process writes STATE";
}

}  // namespace
}  // namespace tq58n::test
