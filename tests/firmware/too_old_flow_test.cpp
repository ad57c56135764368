// The firmware-too-old flow: the upgrade flag, counting mice, the two messages, the dialog with
// exactly one mouse and the restart of the search after an OK end.

#include "firmware/too_old_flow.h"

#include <gtest/gtest.h>

#include "config/sync_rig.h"

namespace tq58n::firmware {
namespace {

// Records each message and caption; onMessage gets the count shown so far, so a test can act at
// the n-th message, and setting closing makes the box report that it ended without OK.
class FlowUi final : public config::UiQuestions {
public:
    bool acknowledge(const std::string& text, const std::string& caption) override {
        messages.push_back(text);
        captions.push_back(caption);
        if (onMessage) onMessage(static_cast<int>(messages.size()));
        return !closing;
    }
    std::vector<std::string> messages, captions;
    std::function<void(int shown)> onMessage;
    bool closing = false;  // the program ends: boxes close without OK
};

// Every test starts with one mouse at firmware 24, which the loader treats as too old, while 25
// loads normally as the first test shows.
class TooOldFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        emulator::VirtualMouseConfig config;
        config.firmwareVersion = 24;
        first = rig.plug(config);
    }

    // The dialog callback counts dialogs and samples the upgrading flag while the dialog is open;
    // the search callback counts restarts. The flow runs from inside LoadConfiguration through the
    // too-old handler, and afterwards upgrading must be cleared and no device path kept; the
    // result is what run() returned.
    bool runFlow(bool dialogEndsWithOk = true) {
        FirmwareTooOldFlow flow(
            {rig.connection, rig.discovery, ui, rig.scheduler, rig.sleeper, rig.texts},
            [&] {
                ++dialogs;
                upgradingDuringDialog = rig.connection.upgrading.load();
                return dialogEndsWithOk;
            },
            [&] { ++searches; });
        rig.sync.setFirmwareTooOldHandler([&] { ran = flow.run(); });
        EXPECT_EQ(rig.sync.LoadConfiguration(), config::LoadOutcome::FirmwareTooOld);
        EXPECT_FALSE(rig.connection.upgrading);
        EXPECT_TRUE(rig.connection.devicePath().empty());
        return ran;
    }

    test::SyncRig rig;
    std::shared_ptr<emulator::VirtualMouse> first;
    FlowUi ui;
    int dialogs = 0, searches = 0;
    bool upgradingDuringDialog = false;
    bool ran = false;
};

TEST_F(TooOldFlowTest, FirmwareTwentyFiveLoadsNormally) {
    test::SyncRig fresh;
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 25;
    fresh.plug(config);
    bool called = false;
    fresh.sync.setFirmwareTooOldHandler([&] { called = true; });
    EXPECT_EQ(fresh.sync.LoadConfiguration(), config::LoadOutcome::Loaded);
    EXPECT_FALSE(called);
}

// One mouse gets the first text once, then the dialog with upgrading set, then a search restarted
// on the scheduler after exactly 1000 ms.
TEST_F(TooOldFlowTest, OneMouseIsWarnedThenUpgradedAndSearchedForAgain) {
    EXPECT_TRUE(runFlow());
    EXPECT_EQ(ui.messages, (std::vector<std::string>{rig.texts.upgradeStr[0]}));
    EXPECT_EQ(ui.captions, (std::vector<std::string>{"Upgrade Firmware"}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(upgradingDuringDialog);
    EXPECT_GE(rig.sleeper.total, 100);

    // The search runs again after 1000 ms, not before.
    rig.scheduler.advance(999);
    EXPECT_EQ(searches, 0);
    rig.scheduler.advance(1);
    EXPECT_EQ(searches, 1);
}

// With two mice the second text repeats; unplugging the second at the third message leaves one, so
// three messages come before the single dialog.
TEST_F(TooOldFlowTest, TwoMiceRepeatTheMessageUntilOneIsLeft) {
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 24;
    auto second = rig.plug(config);
    ui.onMessage = [&](int shown) {
        if (shown == 3) second->unplug();
    };
    EXPECT_TRUE(runFlow());
    EXPECT_EQ(ui.messages, (std::vector<std::string>(3, rig.texts.upgradeStr[1])));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(TooOldFlowTest, AMessageClosedBecauseTheProgramEndsStopsTheRepetition) {
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 24;
    rig.plug(config);  // two mice: the message would repeat until one is unplugged
    // The second message closes without OK, so the repetition stops, run() returns false and no
    // dialog opens.
    ui.onMessage = [&](int shown) { ui.closing = shown == 2; };
    EXPECT_FALSE(runFlow());
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(TooOldFlowTest, MouseUnpluggedDuringTheMessageEndsWithoutDialog) {
    // Unplugging at the first message leaves no mouse: no dialog opens and no search is restarted
    // even 5000 ms later.
    ui.onMessage = [&](int) { first->unplug(); };
    EXPECT_FALSE(runFlow());
    EXPECT_EQ(dialogs, 0);
    rig.scheduler.advance(5000);
    EXPECT_EQ(searches, 0) << "device arrival restarts the search, not the flow";
}

// A dialog ending without OK still counts as a run, but no search is scheduled.
TEST_F(TooOldFlowTest, DialogEndedOtherwiseLeavesTheSearchStopped) {
    EXPECT_TRUE(runFlow(false));
    rig.scheduler.advance(5000);
    EXPECT_EQ(searches, 0);
}

TEST_F(TooOldFlowTest, LoadIsSkippedWhileTheUpgradeRuns) {
    // While upgrading is set the load is skipped; the flag is cleared again afterwards.
    rig.connection.upgrading = true;
    EXPECT_EQ(rig.sync.LoadConfiguration(), config::LoadOutcome::Skipped);
    rig.connection.upgrading = false;
}

}  // namespace
}  // namespace tq58n::firmware
