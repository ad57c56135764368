// Finding, greeting and accepting virtual mice among other HID devices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/device_change.h"
#include "virtual_rig.h"

namespace tq58n::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Each pair is the two command bytes that commandsOf reads from a request, the same bytes 1 and 2
// that the set-mode check compares.
constexpr std::pair<int, int> kIdentify{0, 0}, kHostMode{1, 1}, kQueryState{0, 0x20},
    kSetMode{0, 1};

// FindMouse returns the accepted path in lower case. It greets the mouse with identify, host mode,
// query state and set mode, in that order, and byte 3 of the set-mode request is kAcceptedMode.
// The identity comes from the emulator's default configuration: firmware 25, variant 3 and 200 DPI
// steps.
TEST(Discovery, AcceptsTheVirtualMouseAndGreetsItInOrder) {
    VirtualRig rig;
    auto mouse = rig.plug();

    const std::string accepted = rig.discovery.FindMouse();

    EXPECT_EQ(accepted, device::toLowerAscii(rig.paths[0]));
    EXPECT_EQ(rig.discovery.CountMice(), 1);
    EXPECT_THAT(commandsOf(*mouse), ElementsAre(kIdentify, kHostMode, kQueryState, kSetMode));
    EXPECT_EQ(mouse->traffic().requests().back()[3], device::kAcceptedMode);
    const auto identity = rig.connection.identity();
    EXPECT_EQ(identity.firmwareVersion, 25);
    EXPECT_EQ(identity.featureVariant, 3);
    EXPECT_EQ(identity.dpiStepCount, 200);
}

// A setModeArgument of −1 means the greeting stops after the query. A value of 0 means set mode is
// sent with argument 0 and the mouse is not accepted.
struct AcceptanceCase {
    const char* name;
    int firmware;
    std::uint8_t byte6, byte7;
    bool accepted;
    int setModeArgument;  // -1: no set-mode command
    int dpiStepCount;
};

class Acceptance : public ::testing::TestWithParam<AcceptanceCase> {};

// With query byte 6 equal to 3 and byte 7 equal to 0, firmware 22 or higher is accepted with
// set-mode argument 3, while firmware 21 and firmware 6 get no set mode. A different byte 6 or a
// set byte 7 gets set mode 0. Only firmware 6 with byte 6 equal to 3 reports 114 DPI steps.
TEST_P(Acceptance, FollowsFirmwareVersionAndQueryStateAnswer) {
    const auto& c = GetParam();
    VirtualRig rig;
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = c.firmware;
    config.queryStateByte6 = c.byte6;
    config.queryStateByte7 = c.byte7;
    auto mouse = rig.plug(config);

    EXPECT_EQ(!rig.discovery.FindMouse().empty(), c.accepted);

    // The last request is read only when a set mode is expected.
    const auto requests = mouse->traffic().requests();
    const auto& last = requests.back();
    if (c.setModeArgument < 0) {
        EXPECT_THAT(commandsOf(*mouse), ElementsAre(kIdentify, kHostMode, kQueryState));
    } else {
        EXPECT_EQ((std::pair<int, int>(last[1], last[2])), kSetMode);
        EXPECT_EQ(last[3], c.setModeArgument);
    }
    EXPECT_EQ(rig.connection.identity().dpiStepCount, c.dpiStepCount);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Acceptance,
    ::testing::Values(AcceptanceCase{"Firmware25", 25, 3, 0, true, 3, 200},
                      AcceptanceCase{"Firmware22", 22, 3, 0, true, 3, 200},
                      AcceptanceCase{"Firmware21", 21, 3, 0, false, -1, 200},
                      AcceptanceCase{"OtherDeviceType", 25, 2, 0, false, 0, 200},
                      AcceptanceCase{"Byte7Set", 25, 3, 1, false, 0, 200},
                      AcceptanceCase{"Firmware6", 6, 3, 0, false, -1, 114},
                      AcceptanceCase{"Firmware6Rejected", 6, 2, 0, false, 0, 200}),
    [](const ::testing::TestParamInfo<AcceptanceCase>& param) {
        // Each instance is named after its case.
        return std::string(param.param.name);
    });

// A device with another identity string is not counted and receives no request at all.
TEST(Discovery, AnotherIdentityStringMakesTheMouseInvisible) {
    VirtualRig rig;
    emulator::VirtualMouseConfig config;
    config.identityString = {'K', 'L', 'Q', 'V', 'Y', '5'};
    auto mouse = rig.plug(config);

    EXPECT_EQ(rig.discovery.FindMouse(), "");
    EXPECT_EQ(rig.discovery.CountMice(), 0);
    EXPECT_TRUE(mouse->traffic().requests().empty());
}

// Only the first mouse is queried and accepted. The identity afterwards belongs to the last
// greeted mouse, firmware 30 from the second.
TEST(Discovery, WalkGreetsEveryMouseButAcceptsTheFirst) {
    VirtualRig rig;
    auto first = rig.plug();
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 30;
    auto second = rig.plug(config);

    EXPECT_EQ(rig.discovery.FindMouse(), device::toLowerAscii(rig.paths[0]));
    EXPECT_EQ(rig.discovery.CountMice(), 2);
    // The second mouse is identified and put in host mode, but never queried or accepted...
    EXPECT_THAT(commandsOf(*second), ElementsAre(kIdentify, kHostMode));
    // ...and the identity is the last greeted interface's.
    EXPECT_EQ(rig.connection.identity().firmwareVersion, 30);
}

// Removing the connected mouse's path reports ConnectedMouseRemoved and leaves the connection
// closed, after which FindMouse moves on to the second mouse. A later arrival restarts the search
// only once its path is a mouse interface again.
TEST(Discovery, RemovalOfTheConnectedMouseLeadsToTheNextOne) {
    VirtualRig rig;
    auto first = rig.plug();
    auto second = rig.plug();
    rig.connection.setDevicePath(rig.discovery.FindMouse());
    const auto isMouse = [&](const std::string& path) {
        return rig.discovery.IsMouseInterface(path);
    };

    // Another device going away, and a mouse arriving while one is connected, change nothing.
    EXPECT_EQ(device::decideDeviceChange({device::DeviceEventKind::Removal, rig.paths[1], 0},
                                         rig.connection, isMouse),
              device::DeviceChangeAction::Ignore);
    EXPECT_EQ(device::decideDeviceChange({device::DeviceEventKind::Arrival, rig.paths[1], 0},
                                         rig.connection, isMouse),
              device::DeviceChangeAction::Ignore);

    first->unplug();
    EXPECT_EQ(device::decideDeviceChange({device::DeviceEventKind::Removal, rig.paths[0], 0},
                                         rig.connection, isMouse),
              device::DeviceChangeAction::ConnectedMouseRemoved);
    EXPECT_FALSE(rig.connection.connected());

    EXPECT_EQ(rig.discovery.FindMouse(), device::toLowerAscii(rig.paths[1]));
    EXPECT_EQ(device::decideDeviceChange({device::DeviceEventKind::Arrival, rig.paths[0], 0},
                                         rig.connection, isMouse),
              device::DeviceChangeAction::Ignore);  // unplugged: not a mouse interface
    first->plug();
    EXPECT_EQ(device::decideDeviceChange({device::DeviceEventKind::Arrival, rig.paths[0], {}},
                                         rig.connection, isMouse),
              device::DeviceChangeAction::RestartSearch);
}

// listMice reads each identity with the identify command alone and sends nothing that changes the
// mode.
TEST(Discovery, ListMiceIdentifiesWithoutChangingTheMouseMode) {
    VirtualRig rig;
    auto mouse = rig.plug();

    const auto mice = rig.discovery.listMice();

    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0].identity.firmwareVersion, 25);
    EXPECT_THAT(commandsOf(*mouse), ElementsAre(kIdentify));
}

}  // namespace
}  // namespace tq58n::test
