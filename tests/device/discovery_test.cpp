// Discovery: the identification criteria, the greeting and acceptance of a candidate, and the
// helpers that read interface paths.

#include "device/discovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device/counting_sleeper.h"
#include "device/fake_hid_backend.h"

namespace tq58n::device {
namespace {

using testing::Call;
using testing::CountingSleeper;
using testing::FakeDevice;
using testing::FakeHidBackend;
using testing::kForever;
using testing::MouseScript;
using Bytes = std::vector<std::uint8_t>;

// The same interface path in upper and lower case; FindMouse reports the lower-cased form, while
// kSecondPath is already lower case.
constexpr const char* kMousePath =
    "\\\\?\\HID#VID_0C45&PID_7040&MI_00#7&1A2B&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr const char* kMousePathLower =
    "\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr const char* kSecondPath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#8&2c3d&0&0000";

// These are the requests as the backend receives them: byte 0 is 0 and byte 8 is the XOR of bytes
// 1 to 7, so kHostMode ends in 1^1^1^0x12 = 0x13.
const Bytes kIdentify = {0, 0, 0, 0, 0, 0, 0, 0x12, 0x12};
const Bytes kHostMode = {0, 1, 1, 1, 0, 0, 0, 0x12, 0x13};
const Bytes kQueryState = {0, 0, 2, 0, 0, 0, 0, 0x12, 0x10};
const Bytes kSetMode3 = {0, 0, 1, 3, 0, 0, 0, 0x12, 0x10};
const Bytes kSetMode0 = {0, 0, 1, 0, 0, 0, 0, 0x12, 0x13};

TEST(InterfacePathTest, InterfaceNumberIsReadFromPositionThreeOn) {
    struct Case {
        const char* path;
        std::optional<int> number;
    };
    // The number comes from an "mi_" in either case, followed by two hex digits, that starts at
    // index 3 or later, so a match at 0, 1 or 2 is skipped. "mi_0a" reads as 10, an occurrence
    // without two hex digits is passed over for a later one, and a path with no valid occurrence
    // yields nullopt.
    const Case cases[] = {
        {"\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b", 0},
        {"\\\\?\\HID#VID_0C45&PID_7040&MI_01#7&1A2B", 1},
        {"\\\\?\\hid#vid_0c45&pid_7040&mi_0a#7", 10},
        {"mi_00#vid_0c45", std::nullopt},
        {"xmi_00#vid_0c45", std::nullopt},
        {"xxmi_00#vid_0c45", std::nullopt},
        {"xxxmi_00#vid_0c45", 0},
        {"\\\\?\\hid#vid_0c45&pid_7040#7&1a2b", std::nullopt},
        {"\\\\?\\hid#vid_0c45&mi_0", std::nullopt},
        {"\\\\?\\hid#vid_0c45&mi_xy&mi_02", 2},
        {"/dev/hidraw3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(interfaceNumberFromPath(c.path), c.number);
    }
}

TEST(InterfacePathTest, LowerCasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(toLowerAscii("\\\\?\\HID#Vid_0C45&{ABC}"), "\\\\?\\hid#vid_0c45&{abc}");
    // Bytes outside ASCII pass through untouched, so a multi-byte UTF-8 sequence survives while
    // the ASCII letter after it is still lowered.
    EXPECT_EQ(toLowerAscii("/dev/\xC3\x84Z"), "/dev/\xC3\x84z");
}

// The fixture's link, connection and discovery share one backend; cases that change a device build
// their own backend, link and discovery, so that counts stay per case.
class DiscoveryTest : public ::testing::Test {
protected:
    FakeDevice& addMouse(const char* path, MouseScript script = {}) {
        FakeDevice device = testing::mouseDevice(path);
        device.respond = testing::mouseResponder(script);
        return backend.add(device);
    }

    FakeHidBackend backend;
    CountingSleeper sleeper;
    DeviceLink link{backend, sleeper};
    Connection connection;
    Discovery discovery{link, connection, testing::kTestVendorId};
};

TEST_F(DiscoveryTest, IdentificationCriteria) {
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> change;
        bool meets;    // meetsCriteria, which does not open the interface
        bool counted;  // CountMice, which also needs the interface to open
    };
    // Sets interfaceNumber to -1 so that the number has to come from the path, which exercises the
    // position-3 rule through discovery.
    const auto withPath = [](const char* path) {
        return [path](FakeDevice& d) {
            d.info.path = path;
            d.info.interfaceNumber = -1;  // the backend cannot tell: read from the path
        };
    };
    // meetsCriteria refuses another vendor, interface 1, feature lengths 8 and 65, the vendor
    // usage page, usage 6, and an identity string shorter than five bytes or with bytes 2 to 4
    // differing even in case. CountMice additionally needs the interface to open and its
    // capabilities to be readable.
    const Case cases[] = {
        {"the mouse", [](FakeDevice&) {}, true, true},
        {"other vendor", [](FakeDevice& d) { d.info.vendorId = 0x046D; }, false, false},
        {"interface 1", [](FakeDevice& d) { d.info.interfaceNumber = 1; }, false, false},
        {"mi_00 at position 0", withPath("mi_00#vid_0c45&pid_7040"), false, false},
        {"mi_00 at position 2", withPath("\\\\mi_00#vid_0c45&pid_7040"), false, false},
        {"mi_00 at position 3", withPath("\\\\?mi_00#vid_0c45&pid_7040"), true, true},
        {"MI_00 in a Windows path", withPath(kMousePath), true, true},
        {"no interface number anywhere", withPath("/dev/hidraw2"), false, false},
        {"feature length 8", [](FakeDevice& d) { d.info.featureReportLength = 8; }, false, false},
        {"feature length 65", [](FakeDevice& d) { d.info.featureReportLength = 65; }, false, false},
        {"vendor collection", [](FakeDevice& d) { d.info.usagePage = kVendorUsagePage; }, false,
         false},
        {"keyboard usage", [](FakeDevice& d) { d.info.usage = 6; }, false, false},
        {"string QVY", [](FakeDevice& d) { d.identityString = testing::identityString("QVY"); },
         false, false},
        {"string qvx", [](FakeDevice& d) { d.identityString = testing::identityString("qvx"); },
         false, false},
        {"string unreadable", [](FakeDevice& d) { d.identityString = std::nullopt; }, false, false},
        {"string of four bytes",
         [](FakeDevice& d) {
             d.identityString = Bytes{0, 0, 'Q', 'V'};
         },
         false, false},
        {"string of five bytes",
         [](FakeDevice& d) {
             d.identityString = Bytes{0, 0, 'Q', 'V', 'X'};
         },
         true, true},
        {"open refused", [](FakeDevice& d) { d.openFails = true; }, true, false},
        {"capabilities unreadable", [](FakeDevice& d) { d.handleReportLength = std::nullopt; },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend fresh;
        DeviceLink freshLink{fresh, sleeper};
        Discovery freshDiscovery{freshLink, connection, testing::kTestVendorId};
        FakeDevice device = testing::mouseDevice(kMousePathLower);
        c.change(device);
        fresh.add(device);

        EXPECT_EQ(freshDiscovery.meetsCriteria(device.info), c.meets);
        EXPECT_EQ(freshDiscovery.CountMice(), c.counted ? 1 : 0);
        EXPECT_EQ(fresh.count(Call::Set) + fresh.count(Call::Get), 0) << "counting sends nothing";
        // Every handle that opened is closed again; a refused open is the one Open without a
        // Close.
        EXPECT_EQ(fresh.count(Call::Open), fresh.count(Call::Close) + (device.openFails ? 1 : 0));
    }
}

TEST_F(DiscoveryTest, AcceptedMouseIsGreetedAndSetToMode3) {
    addMouse(kMousePath, {.firmware = 30, .variant = 2, .dpiSteps = 90});

    // FindMouse returns the lower-cased path even though the device was enumerated under the
    // upper-case one.
    EXPECT_EQ(discovery.FindMouse(), kMousePathLower);

    EXPECT_EQ(backend.sent(), (std::vector<Bytes>{kIdentify, kHostMode, kQueryState, kSetMode3}));
    // Identify and host mode share the discovery handle; the rest go to the lower-cased path.
    EXPECT_EQ(backend.sentPaths(),
              (std::vector<std::string>{kMousePath, kMousePath, kMousePathLower, kMousePathLower}));
    // Query state and set mode each open and close a handle of their own, beside the discovery
    // handle.
    EXPECT_EQ(backend.count(Call::Open), 3);
    EXPECT_EQ(backend.count(Call::Close), 3);
    const MouseIdentity identity = connection.identity();
    EXPECT_EQ(identity.firmwareVersion, 30);
    EXPECT_EQ(identity.featureVariant, 2);
    EXPECT_EQ(identity.dpiStepCount, 90);
    EXPECT_EQ(connection.devicePath(), "") << "the caller stores the path";
}

TEST_F(DiscoveryTest, AcceptanceRules) {
    struct Case {
        const char* name;
        MouseScript script;
        bool accepted;
        std::optional<Bytes> setMode;
        int dpiSteps;
    };
    // Firmware 22 is the lowest accepted; 21 is refused after the state query without any mode
    // change. State byte 6 equal to 2 or byte 7 equal to 1 refuses the mouse and sets mode 0.
    // Firmware 6 reports its step count as 114 instead of 200, while firmware 7 keeps 200.
    const Case cases[] = {
        {"firmware 22", {.firmware = 22, .dpiSteps = 90}, true, kSetMode3, 90},
        {"firmware 21", {.firmware = 21, .dpiSteps = 90}, false, std::nullopt, 90},
        {"state byte 6 = 2", {.firmware = 30, .dpiSteps = 90, .state6 = 2}, false, kSetMode0, 90},
        {"state byte 7 = 1", {.firmware = 30, .dpiSteps = 90, .state7 = 1}, false, kSetMode0, 90},
        {"firmware 6", {.firmware = 6, .dpiSteps = 200}, false, std::nullopt, 114},
        {"firmware 7", {.firmware = 7, .dpiSteps = 200}, false, std::nullopt, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend fresh;
        DeviceLink freshLink{fresh, sleeper};
        Connection freshConnection;
        Discovery freshDiscovery{freshLink, freshConnection, testing::kTestVendorId};
        FakeDevice device = testing::mouseDevice(kMousePath);
        device.respond = testing::mouseResponder(c.script);
        fresh.add(device);

        EXPECT_EQ(freshDiscovery.FindMouse(), c.accepted ? kMousePathLower : "");

        std::vector<Bytes> expected = {kIdentify, kHostMode, kQueryState};
        // A case without setMode expects only the three greeting and query requests.
        if (c.setMode) expected.push_back(*c.setMode);
        EXPECT_EQ(fresh.sent(), expected);
        // The identity is stored even when the mouse is refused.
        EXPECT_EQ(freshConnection.identity().dpiStepCount, c.dpiSteps);
    }
}

TEST_F(DiscoveryTest, WalkGoesOnAfterAcceptance) {
    addMouse(kMousePath, {.firmware = 30, .variant = 2, .dpiSteps = 90});
    addMouse(kSecondPath, {.firmware = 40, .variant = 3, .dpiSteps = 120});

    // The walk keeps going after the first accepted mouse, yet the returned path stays that of the
    // first one accepted.
    EXPECT_EQ(discovery.FindMouse(), kMousePathLower);

    // The second mouse is greeted but not queried; its identity is the one kept.
    EXPECT_EQ(backend.sent(), (std::vector<Bytes>{kIdentify, kHostMode, kQueryState, kSetMode3,
                                                  kIdentify, kHostMode}));
    const MouseIdentity identity = connection.identity();
    EXPECT_EQ(identity.firmwareVersion, 40);
    EXPECT_EQ(identity.featureVariant, 3);
    EXPECT_EQ(identity.dpiStepCount, 120);
}

TEST_F(DiscoveryTest, RejectedCandidateLeavesTheSearchOpenForTheNext) {
    // Expected order: the other vendor's interface gets nothing; the first mouse is queried,
    // refused for its state byte and set to mode 0; the one that refuses to open is skipped; the
    // last is accepted with firmware 25.
    FakeDevice otherMouse = testing::mouseDevice("\\\\?\\hid#vid_046d&pid_c077&mi_00#1");
    otherMouse.info.vendorId = 0x046D;
    backend.add(otherMouse);
    addMouse(kMousePath, {.firmware = 30, .state6 = 2});
    addMouse("\\\\?\\hid#vid_0c45&pid_7040&mi_00#9&0&0000").openFails = true;
    addMouse(kSecondPath, {.firmware = 25});

    // kSecondPath is already lower case, so the returned path equals it as written.
    EXPECT_EQ(discovery.FindMouse(), kSecondPath);

    EXPECT_EQ(backend.sent(), (std::vector<Bytes>{kIdentify, kHostMode, kQueryState, kSetMode0,
                                                  kIdentify, kHostMode, kQueryState, kSetMode3}));
}

TEST_F(DiscoveryTest, LostIdentifyAnswerReadsAsFirmwareZero) {
    FakeDevice& mouse = addMouse(kMousePath, {.firmware = 30});
    mouse.busyAfterRequest = kForever;  // busy reports carry stale non-zero bytes

    EXPECT_EQ(discovery.FindMouse(), "");

    const MouseIdentity identity = connection.identity();
    EXPECT_EQ(identity.firmwareVersion, 0);
    EXPECT_EQ(identity.featureVariant, 0);
    EXPECT_EQ(identity.dpiStepCount, 0);
    // The mouse stays busy, so host mode never goes out on the discovery handle; the lost
    // query-state answer reads as state 0/0, so the mouse is set to mode 0.
    EXPECT_EQ(backend.sent(), (std::vector<Bytes>{kIdentify, kQueryState, kSetMode0}));
}

TEST_F(DiscoveryTest, NoMouseGivesAnEmptyPath) {
    // With no interfaces enumerated, each entry point returns an empty path, zero or an empty
    // list.
    EXPECT_EQ(discovery.FindMouse(), "");
    EXPECT_EQ(discovery.CountMice(), 0);
    EXPECT_TRUE(discovery.listMice().empty());
}

TEST_F(DiscoveryTest, IsMouseInterfaceLooksOnlyAtLengthAndUsage) {
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> change;
        const char* askedPath;
        bool expected;
    };
    // Only the handle's feature length and the usage page decide: vendor and identity string are
    // ignored, the asked path is matched without regard to case, and a path with no interface
    // enumerated under it, or one that refuses to open, gives false.
    const Case cases[] = {
        {"mouse, path in other case", [](FakeDevice&) {}, kMousePath, true},
        {"other vendor, other string",
         [](FakeDevice& d) {
             d.info.vendorId = 0x046D;
             d.identityString = std::nullopt;
         },
         kMousePathLower, true},
        {"not enumerated", [](FakeDevice&) {}, kSecondPath, false},
        {"vendor collection", [](FakeDevice& d) { d.info.usagePage = kVendorUsagePage; },
         kMousePathLower, false},
        {"open refused", [](FakeDevice& d) { d.openFails = true; }, kMousePathLower, false},
        {"handle shows length 8", [](FakeDevice& d) { d.handleReportLength = 8; }, kMousePathLower,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend fresh;
        DeviceLink freshLink{fresh, sleeper};
        Discovery freshDiscovery{freshLink, connection, testing::kTestVendorId};
        FakeDevice device = testing::mouseDevice(kMousePathLower);
        c.change(device);
        fresh.add(device);
        EXPECT_EQ(freshDiscovery.IsMouseInterface(c.askedPath), c.expected);
        // The check reads only capabilities and never sends a request.
        EXPECT_EQ(fresh.count(Call::Set), 0);
    }
}

TEST_F(DiscoveryTest, IsMouseInterfaceFindsTheMouseCollectionAmongOthersOnThePath) {
    // A vendor collection listed first under the same path must not hide the mouse collection that
    // follows it.
    FakeDevice vendor = testing::mouseDevice(kMousePath);
    vendor.info.usagePage = kVendorUsagePage;
    vendor.info.usage = kVendorUsage;
    backend.add(vendor);
    backend.add(testing::mouseDevice(kMousePath));
    EXPECT_TRUE(discovery.IsMouseInterface(kMousePathLower));
}

TEST_F(DiscoveryTest, ListMiceIdentifiesWithoutChangingModes) {
    addMouse(kMousePath, {.firmware = 6, .variant = 1, .dpiSteps = 200});
    addMouse(kSecondPath, {.firmware = 30, .variant = 3, .dpiSteps = 90});
    connection.setIdentity({.firmwareVersion = 33, .featureVariant = 2, .dpiStepCount = 80});

    // Each candidate gets only the identify request; no host mode, state query or mode change goes
    // out.
    const std::vector<MouseListing> mice = discovery.listMice();

    ASSERT_EQ(mice.size(), 2u);
    EXPECT_EQ(mice[0].path, kMousePathLower);
    EXPECT_EQ(mice[0].identity.firmwareVersion, 6);
    EXPECT_EQ(mice[0].identity.featureVariant, 1);
    // Firmware 6 reports 114 steps in place of the 200 it scripted, as during acceptance.
    EXPECT_EQ(mice[0].identity.dpiStepCount, 114);
    EXPECT_EQ(mice[1].path, kSecondPath);
    EXPECT_EQ(mice[1].identity.firmwareVersion, 30);
    EXPECT_EQ(mice[1].identity.dpiStepCount, 90);
    EXPECT_EQ(backend.sent(), (std::vector<Bytes>{kIdentify, kIdentify}));
    EXPECT_EQ(connection.identity().firmwareVersion, 33) << "the connected mouse's identity stays";
}

// An interface that could not be opened is remembered with the system's reason, so that the
// user can be told why no mouse was found; each walk starts afresh.
TEST_F(DiscoveryTest, OpenFailuresKeepTheSystemsReason) {
    FakeDevice& mouse = addMouse(kMousePath);
    mouse.openFails = true;
    // EACCES is recorded together with its system text, which the reason() check below expects
    // word for word.
    mouse.failure = EACCES;
    EXPECT_EQ(discovery.FindMouse(), "");
    const auto failures = discovery.openFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, kMousePath);
    EXPECT_EQ(failures[0].status.error(), EACCES);
    EXPECT_EQ(failures[0].status.reason(), "Permission denied");

    // With the open allowed again, a new walk lists the mouse and discards the failure kept from
    // the previous walk.
    mouse.openFails = false;
    EXPECT_TRUE(discovery.listMice().size() == 1);
    EXPECT_TRUE(discovery.openFailures().empty());
}

}  // namespace
}  // namespace tq58n::device
