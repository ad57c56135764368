// The whole upgrade of a virtual mouse with firmware 24: the connection finds it too old, the
// flow runs the upgrade dialog's worker, which polls the programming component's worker thread,
// and the search that follows loads the mouse normally with the image's firmware version.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config/sync_rig.h"
#include "firmware/image_resource.h"
#include "firmware/isp_programmer.h"
#include "firmware/isp_status.h"
#include "firmware/recording_view.h"
#include "firmware/stand_in_image.h"
#include "firmware/too_old_flow.h"
#include "firmware/upgrade_worker.h"

namespace tq58n::firmware {
namespace {

// The dialog's polls take a little real time, so that the programming thread, whose own waits
// cost nothing, is never judged stalled by a poller racing ahead of it.
class ShortSleeper final : public device::Sleeper {
public:
    void sleepMs(int) override { std::this_thread::sleep_for(std::chrono::microseconds(100)); }
};

// A mouse whose firmware is too old to configure.
std::shared_ptr<emulator::VirtualMouse> plugVersion24(test::SyncRig& rig) {
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 24;
    return rig.plug(config);
}

// One upgrade of the rig's mouse with the image the program carries.
UpgradeResult upgradeWithResource(test::SyncRig& rig, UpgradeView& view, device::Sleeper& polls) {
    IspProgrammer programmer(rig.backend, rig.sleeper);
    UpgradeSettings settings;
    settings.virtualTarget = true;
    return runUpgrade({programmer, view, polls, rig.texts}, settings, ReadImageResource);
}

TEST(FullUpgrade, FromVersionTwentyFourToTheImagesVersionThenANormalLoad) {
    test::SyncRig rig;
    auto mouse = plugVersion24(rig);
    rig.ui.answerYes = true;

    IspProgrammer programmer(rig.backend, rig.sleeper);
    RecordingView view;
    ShortSleeper polls;
    UpgradeResult result;
    UpgradeSettings settings;
    settings.virtualTarget = true;
    FirmwareTooOldFlow flow(
        {rig.connection, rig.discovery, rig.ui, rig.scheduler, rig.sleeper, rig.texts},
        [&] {
            result = runUpgrade({programmer, view, polls, rig.texts}, settings, ReadImageResource);
            return result.endedWithOk();
        },
        [&] { (void)rig.sync.LoadConfiguration(); });
    rig.sync.setFirmwareTooOldHandler([&] { flow.run(); });

    ASSERT_EQ(rig.sync.LoadConfiguration(), config::LoadOutcome::FirmwareTooOld);
    EXPECT_EQ(result.outcome, UpgradeOutcome::Succeeded) << describeStatus(result.status);
    EXPECT_EQ(result.status, status::kOk);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Upgrade finish."}));
    EXPECT_EQ(view.positions.back(), 100);
    EXPECT_EQ(mouse->firmwareVersion(), standin::kFirmwareVersion);
    EXPECT_EQ(rig.ui.loads, 0);

    // The restarted search loads the mouse with its new firmware.
    rig.scheduler.advance(kSearchAfterUpgradeMs);
    EXPECT_EQ(rig.ui.loads, 1);
    EXPECT_EQ(rig.connection.identity().firmwareVersion, standin::kFirmwareVersion);
    EXPECT_FALSE(rig.connection.devicePath().empty());
    EXPECT_EQ(rig.model.snapshot().profileCount, 5);
}

TEST(FullUpgrade, RetryAfterAWrongFamilyAnswerStillUpgrades) {
    test::SyncRig rig;
    auto mouse = plugVersion24(rig);
    emulator::Faults faults;
    faults.wrongFamilyVersions = 1;
    faults.rejectPasswords = 1;
    mouse->setFaults(faults);

    RecordingView view;
    ShortSleeper polls;
    const UpgradeResult result = upgradeWithResource(rig, view, polls);
    EXPECT_EQ(result.outcome, UpgradeOutcome::Succeeded) << describeStatus(result.status);
    EXPECT_EQ(mouse->firmwareVersion(), standin::kFirmwareVersion);
}

TEST(FullUpgrade, StalledTransferEndsWithTheErrorMessage) {
    test::SyncRig rig;
    auto mouse = plugVersion24(rig);
    emulator::Faults faults;
    faults.stallAfterPackets = 500;
    mouse->setFaults(faults);

    RecordingView view;
    test::InstantSleeper polls;  // the stall is judged by counted polls alone
    const UpgradeResult result = upgradeWithResource(rig, view, polls);
    EXPECT_EQ(result.outcome, UpgradeOutcome::Failed);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"upgrade error !!"}));
    EXPECT_EQ(mouse->firmwareVersion(), 24);
}

}  // namespace
}  // namespace tq58n::firmware
