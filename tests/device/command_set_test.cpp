// The command set's single-exchange commands: the exact request, the delay it is sent with, the
// answer bytes it decodes, and zeros for a lost answer.

#include "device/command_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
// A second mouse path. Commands that take a path must reach it instead of the connected kPath.
constexpr const char* kOtherPath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#8&2b3c&0&0000";

// The pauses an exchange with that delay makes when the mouse answers at once.
std::vector<int> pausesOf(int delayMs) {
    // A negative delay means no answer is awaited, so there are no pauses. Above 3 ms, the delay
    // is followed by 2 ms; otherwise there are two 1 ms pauses. For example, 10 gives {10, 2}, 5
    // gives {5, 2} and 0 gives {1, 1}.
    if (delayMs < 0) return {};
    return delayMs > 3 ? std::vector<int>{delayMs, 2} : std::vector<int>{1, 1};
}

// FakeLink supplies the backend, sleeper, connection and command set that every test here uses.
class CommandSetTest : public ::testing::Test, protected testing::FakeLink {};

TEST_F(CommandSetTest, EveryCommandSendsItsBytesWithItsDelay) {
    struct Case {
        const char* name;
        std::function<void(CommandSet&)> run;
        Bytes sent;
        int delayMs;
        const char* path = kPath;
    };
    const Case cases[] = {
        {"query state",
         [](CommandSet& c) { (void)c.queryState(kOtherPath); },
         {0, 0, 2, 0, 0, 0, 0, 0x12, 0x10},
         10,
         kOtherPath},
        {"set mode 3",
         [](CommandSet& c) { c.setMode(kOtherPath, 3); },
         {0, 0, 1, 3, 0, 0, 0, 0x12, 0x10},
         5,
         kOtherPath},
        {"query counts",
         [](CommandSet& c) { (void)c.queryCounts(); },
         {0, 0, 2, 1, 0, 0, 0, 0x12, 0x11},
         10},
        {"read button default",
         [](CommandSet& c) { (void)c.readButtonDefault(5); },
         {0, 0, 2, 4, 5, 0, 0, 0x12, 0x11},
         0},
        {"set profile colour",
         [](CommandSet& c) { c.setProfileColour(2, 0x31); },
         {0, 0, 7, 2, 0x31, 0, 0, 0x12, 0x26},
         -1},
        {"read status",
         [](CommandSet& c) { (void)c.readStatus(); },
         {0, 4, 0, 0, 0, 0, 0, 0x12, 0x16},
         10},
        {"set live resolution",
         [](CommandSet& c) { c.setLiveResolution(1, 0x20, 0x40); },
         {0, 4, 1, 1, 0x20, 0x40, 0, 0x12, 0x76},
         10},
        {"set DPI state",
         [](CommandSet& c) { c.setDpiState(0x79); },
         {0, 4, 2, 0x79, 0, 0, 0, 0x12, 0x6D},
         10},
        {"select profile",
         [](CommandSet& c) { c.SelectProfile(4); },
         {0, 4, 3, 4, 0, 0, 0, 0x12, 0x11},
         -1},
        {"start lift calibration",
         [](CommandSet& c) { c.startLiftCalibration(); },
         {0, 4, 6, 0, 0, 0, 0, 0x12, 0x10},
         10},
        {"stop lift calibration",
         [](CommandSet& c) { c.stopLiftCalibration(); },
         {0, 4, 7, 0, 0, 0, 0, 0x12, 0x11},
         10},
        {"set lift calibration",
         [](CommandSet& c) { c.setLiftCalibration(0x1234); },
         {0, 4, 8, 0x34, 0x12, 0, 0, 0x12, 0x38},
         10},
        {"read byte, 24-bit address",
         [](CommandSet& c) { (void)c.ReadByte(0x012345); },
         {0, 5, 0, 0x45, 0x23, 0x01, 0, 0x12, 0x70},
         0},
        {"write byte",
         [](CommandSet& c) { (void)c.WriteByte(0x1234, 0x56); },
         {0, 5, 1, 0x34, 0x12, 0, 0x56, 0x12, 0x66},
         -1},
        {"apply configuration",
         [](CommandSet& c) { c.applyConfiguration(); },
         {0, 8, 0, 0, 0, 0, 0x0C, 0x12, 0x16},
         10},
        {"apply configuration from macro memory",
         [](CommandSet& c) { c.applyConfiguration(delay::kNoAnswer); },
         {0, 8, 0, 0, 0, 0, 0x0C, 0x12, 0x16},
         -1},
        {"apply buttons",
         [](CommandSet& c) { c.applyButtons(); },
         {0, 8, 1, 0, 0, 0, 0x0C, 0x12, 0x17},
         -1},
    };
    // Both devices are present, so each case can check which path its single report went to.
    backend.add(testing::mouseDevice(kPath));
    backend.add(testing::mouseDevice(kOtherPath));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and pauses are cleared per case, so each case is checked only against its own
        // exchange.
        backend.clearLog();
        sleeper.clear();
        c.run(commands);
        // Each command must send exactly one report, byte for byte, with the pauses its delay
        // implies.
        EXPECT_EQ(backend.sent(), std::vector<Bytes>{c.sent});
        EXPECT_EQ(backend.sentPaths(), std::vector<std::string>{c.path});
        EXPECT_EQ(sleeper.sleeps(), pausesOf(c.delayMs));
    }
}

TEST_F(CommandSetTest, AnswersDecodeTheirBytes) {
    FeatureReport reply{};
    backend.add(testing::mouseDevice(kPath)).respond = [&reply](const FeatureReport&) {
        return reply;
    };

    // queryState reads a little-endian 32-bit value from bytes 2 to 5, then bytes 6 and 7. Bytes 1
    // and 8 are ignored.
    reply = {0, 0x41, 0x78, 0x56, 0x34, 0x12, 3, 0, 0xAA};
    const auto state = commands.queryState(kPath);
    EXPECT_TRUE(state.answered);
    EXPECT_EQ(state.value.value, 0x12345678u);
    EXPECT_EQ(state.value.byte6, 3);
    EXPECT_EQ(state.value.byte7, 0);

    // Counts come from bytes 2 and 3. Status takes byte 2 for the DPI state and byte 7 for the
    // profile, and ReadByte takes byte 2.
    reply = {0, 0, 5, 4, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const auto counts = commands.queryCounts();
    EXPECT_TRUE(counts.answered);
    EXPECT_EQ(counts.value.profiles, 5);
    EXPECT_EQ(counts.value.dpiLevels, 4);

    reply = {0, 0, 0x1A, 0xAA, 0xAA, 0xAA, 0xAA, 3, 0xAA};
    const auto status = commands.readStatus();
    EXPECT_TRUE(status.answered);
    EXPECT_EQ(status.value.dpiState, 0x1A);
    EXPECT_EQ(status.value.profile, 3);

    reply = {0, 0, 0x9C, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const auto byte = commands.ReadByte(0x0F);
    EXPECT_TRUE(byte.answered);
    EXPECT_EQ(byte.value, 0x9C);
}

TEST_F(CommandSetTest, ButtonDefaultTypesAboveTheCatalogueReadAsOne) {
    struct Case {
        std::uint8_t type;
        std::uint8_t decoded;
    };
    std::uint8_t type = 0;
    backend.add(testing::mouseDevice(kPath)).respond = [&type](const FeatureReport&) {
        return FeatureReport{0, 0, type, 0x11, 0x22, 0x33, 0xAA, 0xAA, 0xAA};
    };
    // Types 27 and above, up to 255, decode as 1, while 26 and below are kept. The other three
    // bytes pass through unchanged.
    for (const Case c : {Case{40, 1}, Case{27, 1}, Case{26, 26}, Case{0, 0}, Case{255, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        type = c.type;
        const auto result = commands.readButtonDefault(3);
        EXPECT_TRUE(result.answered);
        EXPECT_EQ(result.value, (ButtonBytes{c.decoded, 0x11, 0x22, 0x33}));
    }
}

TEST_F(CommandSetTest, StatusProfileTheMouseCannotHaveReadsAsZero) {
    std::uint8_t profile = 0;
    backend.add(testing::mouseDevice(kPath)).respond = [&profile](const FeatureReport&) {
        return FeatureReport{0, 0, 0x0A, 0, 0, 0, 0, profile, 0};
    };
    // Profile 4 is kept, while 5, 7 and 255 read as 0. The DPI state byte is decoded
    // independently.
    for (const auto& [sent, decoded] : {std::pair{4, 4}, {5, 0}, {7, 0}, {0xFF, 0}}) {
        SCOPED_TRACE(sent);
        profile = static_cast<std::uint8_t>(sent);
        const auto status = commands.readStatus();
        EXPECT_TRUE(status.answered);
        EXPECT_EQ(status.value.profile, decoded);
        EXPECT_EQ(status.value.dpiState, 0x0A);
    }
}

TEST_F(CommandSetTest, LostAnswerDecodesAsZeros) {
    // The mouse takes the request but stays busy; its busy reports carry stale bytes.
    testing::FakeDevice mouse = testing::mouseDevice(kPath);
    // The mouse accepts the request but never becomes ready, so no answer arrives.
    mouse.busyAfterRequest = kForever;
    backend.add(mouse);

    const auto status = commands.readStatus();
    // Each read reports answered = false and zeros, rather than the stale bytes of the busy
    // reports.
    EXPECT_FALSE(status.answered);
    EXPECT_EQ(status.value.dpiState, 0);
    EXPECT_EQ(status.value.profile, 0);

    const auto button = commands.readButtonDefault(0);
    EXPECT_FALSE(button.answered);
    EXPECT_EQ(button.value, ButtonBytes{});

    const auto state = commands.queryState(kPath);
    EXPECT_FALSE(state.answered);
    EXPECT_EQ(state.value.value, 0u);
    EXPECT_EQ(state.value.byte6, 0);

    const auto byte = commands.ReadByte(0);
    EXPECT_FALSE(byte.answered);
    EXPECT_EQ(byte.value, 0);
}

TEST_F(CommandSetTest, WithoutAConnectedMouseNothingIsOpened) {
    backend.add(testing::mouseDevice(kPath));
    // With an empty path, reads and writes fail before any device is opened.
    connection.setDevicePath("");

    const auto counts = commands.queryCounts();
    EXPECT_FALSE(counts.answered);
    EXPECT_EQ(counts.value.profiles, 0);
    EXPECT_FALSE(commands.WriteByte(0x10, 1));
    EXPECT_EQ(backend.count(Call::Open), 0);
}

TEST_F(CommandSetTest, WriteByteTellsWhetherTheRequestWentOut) {
    testing::FakeDevice& mouse = backend.add(testing::mouseDevice(kPath));
    EXPECT_TRUE(commands.WriteByte(0x0F, 1));
    // busyBeforeRequest is set on the stored device through the returned reference. The request
    // can no longer be sent, so WriteByte returns false.
    mouse.busyBeforeRequest = kForever;
    EXPECT_FALSE(commands.WriteByte(0x0F, 1));
}

}  // namespace
}  // namespace tq58n::device
