// The upgrade worker's polling against a scripted programming component: retries after 11 and
// 14, the stall rule, success at progress 100 and what it shows.

#include "firmware/upgrade_worker.h"

#include <gtest/gtest.h>

#include <deque>

#include "firmware/isp_status.h"
#include "firmware/recording_view.h"
#include "firmware/stand_in_image.h"
#include "integration/virtual_rig.h"

namespace tq58n::firmware {
namespace {

// What one run of the component reports, poll by poll; the last entry repeats.
struct Poll {
    // What GetProgress returns for this poll.
    int progress;
    // What GetStatus returns for this poll.
    int status;
};

// Logs each setup call as text; StartProgramming takes the next scripted run, or a single {0, 0}
// when none is left, and always returns 0. GetStatus moves to the next entry while more than one
// remains, so the last entry repeats, and IsFinished is always true.
class ScriptedProgrammer final : public Programmer {
public:
    bool SetChipName(std::string_view name) override {
        calls.push_back("chip " + std::string(name));
        return true;
    }
    bool SetVendorId(std::uint16_t) override {
        calls.push_back("vendor");
        return true;
    }
    bool SetProductId(std::uint16_t id) override {
        calls.push_back("product " + std::to_string(id));
        return true;
    }
    bool LoadFirmwareImage(std::span<const std::uint8_t> image) override {
        calls.push_back("image " + std::to_string(image.size()));
        return loadSucceeds;
    }
    bool SetPassword(std::string_view text) override {
        calls.push_back("password " + std::string(text));
        return true;
    }
    int StartProgramming() override {
        calls.push_back("start");
        current = runs.empty() ? std::deque<Poll>{{0, 0}} : runs.front();
        if (!runs.empty()) runs.pop_front();
        return 0;
    }
    int GetProgress() const override { return current.front().progress; }
    // GetStatus is const yet pops entries, which is why current is mutable.
    int GetStatus() const override {
        const int status = current.front().status;
        // The poll reads progress, then status: the next poll sees the next entry.
        if (current.size() > 1) current.pop_front();
        return status;
    }
    bool IsFinished() const override { return true; }

    std::deque<std::deque<Poll>> runs;
    mutable std::deque<Poll> current;
    std::vector<std::string> calls;
    bool loadSucceeds = true;
};

// One upgrade of the virtual mouse with the stand-in image.
UpgradeResult runOnVirtualMouse(Programmer& programmer, UpgradeView& view, device::Sleeper& sleeper,
                                const texts::TextTables& texts) {
    // virtualTarget is set because the image from makeImage is refused for a real mouse, as the
    // last test shows.
    UpgradeSettings settings;
    settings.virtualTarget = true;
    return runUpgrade({programmer, view, sleeper, texts}, settings, [](auto& buffer) {
        buffer = standin::makeImage();
        return buffer.size();
    });
}

class UpgradeWorkerTest : public ::testing::Test {
protected:
    // The reader counts its calls and, like ReadImageResource, appends two zero bytes while
    // returning the size without them.
    UpgradeResult run(bool virtualTarget = true) {
        UpgradeSettings settings;
        settings.password = "40617392";
        settings.virtualTarget = virtualTarget;
        return runUpgrade({programmer, view, sleeper, texts}, settings,
                          [this](std::vector<std::uint8_t>& buffer) {
                              ++imageReads;
                              buffer = standin::makeImage();
                              buffer.resize(buffer.size() + 2, 0);
                              return buffer.size() - 2;
                          });
    }
    int starts() const {
        return static_cast<int>(
            std::count(programmer.calls.begin(), programmer.calls.end(), std::string("start")));
    }

    ScriptedProgrammer programmer;
    RecordingView view;
    test::InstantSleeper sleeper;
    texts::TextTables texts;
    int imageReads = 0;
};

TEST_F(UpgradeWorkerTest, SucceedsAtProgressHundred) {
    // Each scripted position appears once because RecordingView drops repeats; two ranges are
    // expected, 2000 first and then 100.
    programmer.runs = {{{0, 0}, {10, 0}, {50, 0}, {0, 0}, {75, 0}, {100, 0}}};
    const UpgradeResult result = run();
    EXPECT_EQ(result.outcome, UpgradeOutcome::Succeeded);
    EXPECT_TRUE(result.endedWithOk());
    EXPECT_EQ(view.ranges, (std::vector<int>{2000, 100}));
    EXPECT_EQ(view.positions, (std::vector<int>{0, 10, 50, 0, 75, 100}));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Upgrade finish."}));
    // 24832 is 0x6100, the image without the two appended zeros, so the worker passes on only the
    // size the reader returned.
    EXPECT_EQ(programmer.calls,
              (std::vector<std::string>{"chip SN8F2288", "vendor", "product 213", "image 24832",
                                        "password 40617392", "start"}));
    EXPECT_GE(sleeper.total, 1000);  // the pause before the message
}

TEST_F(UpgradeWorkerTest, PauseBeforeTheMessageGoesToItsOwnSleeperWhenGiven) {
    programmer.runs = {{{0, 0}, {100, 0}}};
    test::InstantSleeper finish;
    UpgradeSettings settings;
    settings.virtualTarget = true;
    const UpgradeResult result =
        runUpgrade({programmer, view, sleeper, texts, &finish}, settings, [](auto& buffer) {
            buffer = standin::makeImage();
            return buffer.size();
        });
    EXPECT_EQ(result.outcome, UpgradeOutcome::Succeeded);
    // With its own sleeper given, the 1000 ms pause goes there in full, and the main sleeper sees
    // only the polls.
    EXPECT_EQ(finish.total, 1000);
    EXPECT_LT(sleeper.total, 1000);  // only the polls
}

TEST_F(UpgradeWorkerTest, StatusAfterAllCodeWasSent) {
    struct Case {
        int status;
        UpgradeOutcome outcome;
        const char* message;
    };
    // The code option's complaints leave a working mouse; a failed verification does not.
    const Case cases[] = {
        {status::kSecurityBitSet, UpgradeOutcome::Succeeded, "Upgrade finish."},
        {status::kCodeOptionDiffers, UpgradeOutcome::Succeeded, "Upgrade finish."},
        {status::kChecksumMismatch, UpgradeOutcome::Failed, "upgrade error !!"},
        {status::kReturnUserModeFailed, UpgradeOutcome::Failed, "upgrade error !!"},
    };
    for (const Case& c : cases) {
        ScriptedProgrammer scripted;
        // The run reaches 100 with status 0 and then reports the case's status; the expected
        // outcome follows that later status.
        scripted.runs = {{{100, 0}, {100, c.status}}};
        RecordingView shown;
        const UpgradeResult result = runOnVirtualMouse(scripted, shown, sleeper, texts);
        EXPECT_EQ(result.outcome, c.outcome) << c.status;
        EXPECT_EQ(shown.messages, (std::vector<std::string>{c.message})) << c.status;
    }
}

// Wrong family on the first run and password rejected on the second are each retried once; the
// third run succeeds, and each try starts programming and reads the image again.
TEST_F(UpgradeWorkerTest, RetriesOnceAfterElevenAndOnceAfterFourteen) {
    programmer.runs = {
        {{0, status::kWrongFamily}}, {{0, status::kPasswordRejected}}, {{50, 0}, {100, 0}}};
    const UpgradeResult result = run();
    EXPECT_EQ(result.outcome, UpgradeOutcome::Succeeded);
    EXPECT_EQ(starts(), 3);
    EXPECT_EQ(imageReads, 3);  // the image is read again for each try
}

TEST_F(UpgradeWorkerTest, SecondElevenOrFourteenFails) {
    for (const int code : {status::kWrongFamily, status::kPasswordRejected}) {
        ScriptedProgrammer scripted;
        // The same code twice ends the upgrade with that code; the third scripted run stays
        // unused.
        scripted.runs = {{{0, code}}, {{0, code}}, {{100, 0}}};
        RecordingView shown;
        const UpgradeResult result = runOnVirtualMouse(scripted, shown, sleeper, texts);
        EXPECT_EQ(result.outcome, UpgradeOutcome::Failed) << code;
        EXPECT_EQ(result.status, code);
        EXPECT_EQ(shown.messages, (std::vector<std::string>{"upgrade error !!"}));
        EXPECT_EQ(scripted.runs.size(), 1u) << "a third run must not start";
    }
}

TEST_F(UpgradeWorkerTest, StallOfMoreThanElevenThousandFiveHundredPollsFails) {
    // Progress stuck at 57 (a failed packet): 11,500 unchanged polls are still tolerated.
    std::deque<Poll> almost(11'501, Poll{57, status::kPacketFailed});
    // 11,501 polls at 57 (the first records the value, 11,500 unchanged ones follow), then
    // progress moves to 100 and the upgrade succeeds.
    almost.push_back({100, 0});
    programmer.runs = {almost};
    EXPECT_EQ(run().outcome, UpgradeOutcome::Succeeded);

    ScriptedProgrammer stuck;
    // A run that never leaves 57 fails after 11,501 unchanged polls, with the status it showed.
    stuck.runs = {{{57, status::kPacketFailed}}};
    RecordingView shown;
    test::InstantSleeper polls;
    const UpgradeResult result = runOnVirtualMouse(stuck, shown, polls, texts);
    EXPECT_EQ(result.outcome, UpgradeOutcome::Failed);
    EXPECT_EQ(result.status, status::kPacketFailed);
    // The total equals the polls alone, so no 1000 ms pause like the one before the success
    // message is counted on this failure.
    EXPECT_EQ(polls.total, 11'501 + 1);  // the first poll sets the last value, then 11,501 more
    EXPECT_EQ(shown.messages, (std::vector<std::string>{"upgrade error !!"}));
}

TEST_F(UpgradeWorkerTest, SetupFailureEndsSilently) {
    // A failed LoadFirmwareImage stops before StartProgramming; the result still counts as ended
    // with OK and nothing is shown.
    programmer.loadSucceeds = false;
    const UpgradeResult result = run();
    EXPECT_EQ(result.outcome, UpgradeOutcome::NotStarted);
    EXPECT_TRUE(result.endedWithOk());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(starts(), 0);
}

TEST_F(UpgradeWorkerTest, StandInIsNeverProgrammedIntoARealMouse) {
    // With virtualTarget false the image is refused before any start, the result does not count as
    // ended with OK, and the single message has to name the reason.
    const UpgradeResult result = run(false);
    EXPECT_EQ(result.outcome, UpgradeOutcome::Refused);
    EXPECT_FALSE(result.endedWithOk());
    EXPECT_EQ(starts(), 0);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("stand-in"), std::string::npos);
}

}  // namespace
}  // namespace tq58n::firmware
