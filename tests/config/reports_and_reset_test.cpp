// Status reports from the mouse, and the reset to defaults.

#include <gtest/gtest.h>

#include <thread>

#include "config/config_image.h"
#include "config/sync_rig.h"
#include "emulator/notifications.h"

namespace tq58n::test {
namespace {

using config::VendorReport;

using MouseReports = LoadedMouseTest;

TEST_F(MouseReports, StatusReportMakesItsProfileCurrentWithoutAnyCommand) {
    // The report alone sets level, steps and profile, and no request goes to the mouse. Editors
    // close only when the profile changes, which is why the repeated report leaves the count at 1.
    const auto report =
        emulator::statusNotification({.level = 2, .xStep = 44, .yStep = 45, .profile = 2});
    EXPECT_EQ(rig.sync.onVendorReport(report), VendorReport::Status);
    const auto model = rig.model.snapshot();
    EXPECT_EQ(model.currentProfile, 2);
    EXPECT_EQ(model.currentDpiLevel, 2);
    EXPECT_EQ(model.dpi[2], (config::DpiLevel{44, 45}));
    EXPECT_EQ(rig.ui.editorsClosed, 1);
    EXPECT_TRUE(mouse->traffic().requests().empty());

    EXPECT_EQ(rig.sync.onVendorReport(report), VendorReport::Status);
    EXPECT_EQ(rig.ui.editorsClosed, 1) << "same profile: open editors stay";
}

TEST_F(MouseReports, ReportsThatAreNotStatusLeaveTheModelAlone) {
    auto status = emulator::statusNotification({.level = 3, .profile = 4});
    auto badChecksum = status;
    badChecksum[15] ^= 1;
    auto otherDevice = status;
    otherDevice[11] = 2;
    otherDevice[15] ^= 2 ^ 3;  // keep the checksum right
    // An 11-byte copy is too short to be a status report.
    const std::vector<std::uint8_t> tooShort(status.begin(), status.begin() + 11);
    // Level 2 on profile 5, which the mouse does not have; the checksum holds.
    const std::vector<std::uint8_t> noSuchProfile = {11, 12, 2, 40, 40, 5, 0, 0,
                                                     0,  0,  0, 3,  0,  0, 0, 8};
    const int levelBefore = rig.model.snapshot().currentDpiLevel;
    for (const auto& report : {std::vector<std::uint8_t>(badChecksum.begin(), badChecksum.end()),
                               std::vector<std::uint8_t>(otherDevice.begin(), otherDevice.end()),
                               tooShort, noSuchProfile}) {
        // Each is rejected: bad checksum, byte 11 naming another device, too short, or profile 5
        // out of range.
        EXPECT_EQ(rig.sync.onVendorReport(report), VendorReport::Other);
    }
    EXPECT_EQ(rig.model.snapshot().currentProfile, 0);
    EXPECT_EQ(rig.model.snapshot().currentDpiLevel, levelBefore);
    // A window request brings the UI to the front. A tilt-touch report is classified without
    // changing the model.
    EXPECT_EQ(rig.sync.onVendorReport(emulator::windowRequestNotification()),
              VendorReport::ShowWindow);
    EXPECT_EQ(rig.ui.broughtToFront, 1);
    EXPECT_EQ(rig.sync.onVendorReport(emulator::tiltTouchNotification(false, -3)),
              VendorReport::TiltTouch);
}

TEST_F(MouseReports, PressingTheProfileButtonOnTheMouseUpdatesTheModel) {
    // The press delivers its notification to the sink during the call. The sink is removed
    // afterwards so that later notifications do not reach the rig.
    mouse->setNotificationSink(
        [this](std::span<const std::uint8_t> report) { (void)rig.sync.onVendorReport(report); });
    mouse->press(8);  // G3: profile switch
    mouse->setNotificationSink({});
    EXPECT_EQ(rig.model.snapshot().currentProfile, 1);
}

TEST(Reset, RestoresTheResetImageAndReloads) {
    SyncRig rig;
    auto mouse = rig.plug();
    (void)rig.loaded();
    // Every kind of edit is made first, along with a macro slot, a pending level-0 drag and a
    // PC-side application, so the reset has to undo each of them.
    rig.sync.ApplyAssignment(2, 3, {5, 0, 4, 0});
    rig.sync.toggleProfileEnabled(1);
    rig.sync.dragReportRate(0);
    rig.sync.dragLift(5);
    rig.scheduler.runAll();
    mouse->poke(0x200, 0x00);  // a macro in slot 0
    mouse->poke(0x201, 0x04);
    mouse->poke(0x202, 40);
    rig.sync.dragDpi(0, config::Axis::X, 99);  // pending when the reset starts
    rig.model.update([](auto& m) { m.profiles[3].application = {"game", "/usr/bin/game", true}; });
    int settingsSaved = 0;
    rig.sync.setSaveSettingsHandler([&] { ++settingsSaved; });

    ASSERT_TRUE(rig.sync.Reset());
    // Running the timers after the reset lets the pending drag fire. dpi[0] still reads {20, 20},
    // so it does not overwrite the reset values.
    rig.scheduler.runAll();

    const auto expected = config::resetImage();
    const auto memory = mouse->memory();
    // Only the first resetImage().size() bytes of the memory are compared.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.begin()));
    EXPECT_EQ(rig.ui.loads, 2) << "reloaded after the reset";
    EXPECT_EQ(rig.model.snapshot().memoryTop, 0x1FFFu);
    EXPECT_EQ(mouse->live().ledColour[4], 0x3C);
    EXPECT_EQ(settingsSaved, 1);

    const auto model = rig.model.snapshot();
    for (const auto& profile : model.profiles) EXPECT_FALSE(profile.disabled);
    EXPECT_EQ(model.profiles[2].buttons[3].text, "Forward");
    EXPECT_EQ(model.reportRate(), 500);
    EXPECT_EQ(model.liftOffDistance, 0);
    EXPECT_FALSE(model.angleSnapping);
    EXPECT_EQ(model.dpi[0], (config::DpiLevel{20, 20}));
    EXPECT_EQ(model.freeMemory(), 7166);
    // The application is cleared and its name falls back to the profile's default name.
    EXPECT_EQ(model.profiles[3].application.path, "");
    EXPECT_EQ(model.profiles[3].application.name, "Profile 4");
    // RecordingUi stores the caption, then ": ", then the text.
    EXPECT_EQ(rig.ui.questions.front(), "Reset: All setting will be reset !!  continue?");
}

TEST(Reset, DoesNothingWithoutYesOrWithoutAMouse) {
    SyncRig rig;
    // Without a mouse, Reset returns false before asking anything.
    EXPECT_FALSE(rig.sync.Reset());
    EXPECT_TRUE(rig.ui.questions.empty());

    auto mouse = rig.plug();
    (void)rig.loaded();
    mouse->traffic().clear();
    rig.ui.answerYes = false;
    // Answering no stops Reset before any request is sent.
    EXPECT_FALSE(rig.sync.Reset());
    EXPECT_TRUE(mouse->traffic().requests().empty());
}

}  // namespace
}  // namespace tq58n::test

namespace tq58n::test {
namespace {

// The loader thread reads the mouse while the user-interface thread edits and takes reports:
// both change the one model, so this runs clean under ThreadSanitizer only if every access is
// synchronised.
TEST(ModelSharing, LoaderAndUserInterfaceThreadsTakeTurns) {
    SyncRig rig;
    auto mouse = rig.plug();
    // Three full loads on a second thread race with reports, drags and timer steps on this one.
    std::thread loader([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.sync.LoadConfiguration(), config::LoadOutcome::Loaded);
    });
    for (int i = 0; i < 50; ++i) {
        (void)rig.sync.onVendorReport(emulator::statusNotification(
            {.level = 1, .xStep = 40, .yStep = 40, .profile = static_cast<std::uint8_t>(i % 5)}));
        rig.sync.dragDpi(i % 4, config::Axis::X, 10 + i);
        rig.scheduler.advance(250);
        (void)rig.model.snapshot();
    }
    loader.join();
    // Every load must finish, so exactly three are reported.
    EXPECT_EQ(rig.ui.loads, 3);
}

}  // namespace
}  // namespace tq58n::test
