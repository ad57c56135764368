// Arrival and removal of HID interfaces.

#include "device/device_change.h"

#include <gtest/gtest.h>

namespace tq58n::device {
namespace {

// Both constants name the same interface in different letter case; the removal case below matches
// one against the other, so a removal is matched to the connected path without regard to case.
constexpr const char* kMousePath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b&0&0000";
constexpr const char* kMousePathUpper = "\\\\?\\HID#VID_0C45&PID_7040&MI_00#7&1A2B&0&0000";

TEST(DeviceChangeTest, Decisions) {
    // Each case fixes the event, the connection state before it and the interface check's answer,
    // then expects the returned action, the device path left on the connection and how many times
    // the check was called.
    struct Case {
        const char* name;
        DeviceEvent event;
        const char* connectedPath;
        bool upgrading;
        bool isMouse;  // what the interface check answers
        DeviceChangeAction action;
        const char* pathAfter;
        int checksAsked;
    };
    using enum DeviceEventKind;
    using enum DeviceChangeAction;
    // The check is asked only for an arrival on interface 0 while no mouse is connected and no
    // upgrade is under way; the number may come with the event or be read from the path. Every
    // other case is settled without the check, so its count stays 0.
    const Case cases[] = {
        {"connected mouse removed",
         {Removal, kMousePathUpper, 0},
         kMousePath,
         false,
         true,
         ConnectedMouseRemoved,
         "",
         0},
        {"unrelated device removed",
         {Removal, "\\\\?\\hid#vid_046d&pid_c077&mi_00#1", 0},
         kMousePath,
         false,
         true,
         Ignore,
         kMousePath,
         0},
        {"removal with no mouse connected",
         {Removal, "", std::nullopt},
         "",
         false,
         true,
         Ignore,
         "",
         0},
        {"mouse arrives", {Arrival, kMousePath, 0}, "", false, true, RestartSearch, "", 1},
        {"mouse arrives, number from path",
         {Arrival, kMousePathUpper, std::nullopt},
         "",
         false,
         true,
         RestartSearch,
         "",
         1},
        {"mi_00 too early in the path",
         {Arrival, "mi_00#vid_0c45", std::nullopt},
         "",
         false,
         true,
         Ignore,
         "",
         0},
        {"interface 1 arrives", {Arrival, kMousePath, 1}, "", false, true, Ignore, "", 0},
        {"not a mouse interface", {Arrival, kMousePath, 0}, "", false, false, Ignore, "", 1},
        {"arrival while connected",
         {Arrival, kMousePath, 0},
         kMousePath,
         false,
         true,
         Ignore,
         kMousePath,
         0},
        {"arrival during an upgrade", {Arrival, kMousePath, 0}, "", true, true, Ignore, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection;
        connection.setDevicePath(c.connectedPath);
        connection.upgrading = c.upgrading;
        int asked = 0;
        // Counts its calls and requires that it be asked about the event's own path.
        const auto isMouse = [&](const std::string& path) {
            ++asked;
            EXPECT_EQ(path, c.event.path);
            return c.isMouse;
        };

        EXPECT_EQ(decideDeviceChange(c.event, connection, isMouse), c.action);
        // Only a removal of the connected mouse clears the stored path; every other case leaves it
        // as it was.
        EXPECT_EQ(connection.devicePath(), c.pathAfter);
        EXPECT_EQ(asked, c.checksAsked);
    }
}

}  // namespace
}  // namespace tq58n::device
