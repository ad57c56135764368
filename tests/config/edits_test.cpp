// Each kind of edit and the writes it causes, on a manual clock.

#include <gtest/gtest.h>

#include "config/sync_rig.h"

namespace tq58n::test {
namespace {

using config::Axis;
using Request = std::vector<std::uint8_t>;

// Compares bytes 1 and 2 of a request, which the tests treat as the command code and its sub-code.
// It does not check the length, so the request must hold at least three bytes.
bool isCommand(const Request& r, int code, int sub) {
    return r[1] == code && r[2] == sub;
}

// Each test starts from LoadedMouseTest, so the configuration is already loaded and the traffic
// log is empty. The helpers therefore see only the requests that the test's own edits cause.
class Edits : public LoadedMouseTest {
protected:
    std::vector<Request> sent() { return mouse->traffic().requests(); }
    // Takes a fresh copy of the log on every call, so a count made after more edits includes their
    // requests too.
    long countOf(int code, int sub) {
        const auto requests = sent();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const Request& r) { return isCommand(r, code, sub); });
    }
};

TEST_F(Edits, DpiDragIsDebouncedAndWritesOnceWhenTheUserStops) {
    rig.sync.dragDpi(1, Axis::Y, 28);
    // The second drag at 150 ms restarts the wait. Nothing is sent at 150 + 199 = 349 ms, and the
    // write goes out at 350 ms, 200 ms after the last drag, carrying only the final value 30.
    rig.scheduler.advance(150);
    rig.sync.dragDpi(1, Axis::Y, 30);
    rig.scheduler.advance(199);
    EXPECT_TRUE(sent().empty());
    rig.scheduler.advance(1);

    // Level 1 is current: live resolution first, then the two step bytes at 0x006.
    const auto requests = sent();
    ASSERT_FALSE(requests.empty());
    // Command 4/1 carries the level, X step and Y step in bytes 3 to 5.
    EXPECT_TRUE(isCommand(requests[0], 4, 1));
    EXPECT_EQ((std::array{requests[0][3], requests[0][4], requests[0][5]}),
              (std::array<std::uint8_t, 3>{1, 30, 30}));
    EXPECT_EQ(countOf(5, 2), 1);  // one commit of a two-byte chunk
    // Each level has two step bytes, X then Y. Level 1's pair sits at 0x006 and 0x007, and level
    // 2's pair follows at 0x008.
    EXPECT_EQ(mouse->peek(0x006), 30);
    EXPECT_EQ(mouse->peek(0x007), 30);
    EXPECT_EQ(rig.model.snapshot().dpi[1], (config::DpiLevel{30, 30}));
}

TEST_F(Edits, DpiDragOfAnotherLevelWithIndependentAxesChangesOneAxisOnly) {
    rig.sync.setXyIndependent(true);
    // With independent axes, only X is written. Y keeps the 60 it was loaded with, and the value 0
    // is raised to step 1.
    rig.sync.dragDpi(2, Axis::X, 0);  // below the slider's range: step 1
    rig.scheduler.runAll();
    EXPECT_EQ(countOf(4, 1), 0) << "level 2 is not the current level";
    EXPECT_EQ(mouse->peek(0x008), 1);
    EXPECT_EQ(mouse->peek(0x009), 60);
    EXPECT_EQ(rig.model.snapshot().dpi[2], (config::DpiLevel{1, 60}));
}

// The level-0 drag is still pending when the device path is cleared. Running the timers then sends
// nothing but clears its dirty flag, so after reconnecting only level 3's chunk is committed.
TEST_F(Edits, PendingDpiWritesAreSkippedWithoutAMouseAndTheirFlagsCleared) {
    rig.sync.dragDpi(0, Axis::X, 50);
    rig.connection.setDevicePath("");
    rig.scheduler.runAll();
    EXPECT_TRUE(sent().empty());
    rig.connection.setDevicePath(rig.paths[0]);
    rig.sync.dragDpi(3, Axis::X, 70);
    rig.scheduler.runAll();
    EXPECT_EQ(countOf(5, 2), 1) << "only level 3 is still dirty";
}

TEST_F(Edits, ReportRateChangesOnlyItsBitsOfTheOptionByte) {
    mouse->poke(0x00F, 0x8B);        // bit 7, lift 5, angle snapping on, interval 0
    // Slider position 4 stands for 250 Hz. 0x8B becomes 0xBB: only bits 4 and 5 change, from
    // interval 0 to 3, and lift and angle snapping keep their bits. The wait for this slider is
    // 1000 ms: nothing is sent at 999 ms, and the write goes out at 1000 ms.
    rig.sync.dragReportRate(7 - 3);  // 250 Hz
    rig.scheduler.advance(999);
    EXPECT_TRUE(sent().empty());
    rig.scheduler.advance(1);
    EXPECT_EQ(mouse->peek(0x00F), 0xBB);
    EXPECT_EQ(countOf(8, 0), 1);
    EXPECT_EQ(rig.model.snapshot().reportRate(), 250);
}

TEST_F(Edits, LiftAndAngleSnappingEachWriteTheirOwnBits) {
    mouse->poke(0x00F, 0x10);
    rig.sync.dragLift(6);
    rig.sync.toggleAngleSnapping();
    rig.scheduler.runAll();
    // Lift 6 lands in bits 1 to 3 and angle snapping in bit 0, while the 0x10 bit already there is
    // kept. Each edit sends its own apply command (8/0), hence two.
    EXPECT_EQ(mouse->peek(0x00F), 0x10 | (6 << 1) | 1);
    EXPECT_EQ(countOf(8, 0), 2);
}

TEST_F(Edits, AnOptionByteThatCannotBeReadIsNotOverwritten) {
    mouse->poke(0x00F, 0x8B);
    rig.sync.dragLift(2);
    emulator::Faults faults;
    // With every answer lost, the read of 0x00F fails. No byte write (5/1) is sent, so the stored
    // 0x8B is not replaced by a value built on a byte that was never read.
    faults.loseAnswers = 1000;
    mouse->setFaults(faults);
    rig.scheduler.runAll();
    mouse->setFaults({});
    EXPECT_EQ(mouse->peek(0x00F), 0x8B);
    EXPECT_EQ(countOf(5, 1), 0);
}

// No scheduler step runs in this test, so every request counted was sent by the click itself. A
// click on the level or profile that is already current sends nothing.
TEST_F(Edits, ClicksAreSentAtOnce) {
    rig.sync.clickDpiLevel(1);  // already current: nothing
    EXPECT_TRUE(sent().empty());
    rig.sync.clickDpiLevel(3);
    rig.sync.toggleDpiLevelMask(2);  // mask 15 → 11
    rig.sync.clickProfile(0);        // already current
    rig.sync.clickProfile(2);
    rig.sync.toggleProfileEnabled(4);
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(isCommand(requests[0], 4, 2));
    EXPECT_EQ(requests[0][3], 3);
    // The DPI state byte packs the mask above the three level bits. Clearing bit 2 turns mask 15
    // into 11, which gives (11 << 3) | 3 = 91.
    EXPECT_EQ(requests[1][3], (11 << 3) | 3);
    EXPECT_TRUE(isCommand(requests[2], 4, 3));
    EXPECT_EQ(requests[2][3], 2);
    // Profile 4's byte is at 0x010 + 96 × 4. Disabling it sets 0x80 (0x12 becomes 0x92), and the
    // second toggle clears that bit again.
    EXPECT_EQ(mouse->peek(0x010 + 96 * 4), 0x92);
    EXPECT_EQ(mouse->live().profile, 2);

    rig.sync.toggleProfileEnabled(4);
    EXPECT_EQ(mouse->peek(0x010 + 96 * 4), 0x12);
    const auto model = rig.model.snapshot();
    EXPECT_EQ(model.currentProfile, 2);
    EXPECT_FALSE(model.profiles[4].disabled);
}

TEST_F(Edits, ButtonCommitWritesFourBytesThenAppliesButtons) {
    rig.sync.ApplyAssignment(1, 4, {5, 0x01, 4, 0});  // Ctrl + A on Side1 of profile 2
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 5u);
    // Each of the four assignment bytes has a 16-byte array starting at 96 × profile + 48, 64, 80
    // or 96. For profile 1 and button 4, that gives 148, 164, 180 and 196.
    const std::array<int, 4> addresses{96 + 48 + 4, 96 + 64 + 4, 96 + 80 + 4, 96 + 96 + 4};
    const std::array<int, 4> values{5, 1, 4, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(isCommand(requests[k], 5, 1));
        // The address is little-endian in bytes 3 and 4, and the value is in byte 6. After the
        // four writes, a single apply-buttons command (8/1) follows.
        EXPECT_EQ(requests[k][3] | (requests[k][4] << 8), addresses[k]);
        EXPECT_EQ(requests[k][6], values[k]);
    }
    EXPECT_TRUE(isCommand(requests[4], 8, 1));
    EXPECT_EQ(rig.model.snapshot().profiles[1].buttons[4].text, "Ctrl + A");
}

TEST_F(Edits, ButtonCommitResolvesDefaultsAndKeepsWheelButtonsToOneTimeMacros) {
    // Button 15 loads as "Scroll down", a wheel button. The firekey request is not kept as asked:
    // the stored type byte is 8, not 10, while the text still reads "Tilt right".
    rig.sync.ApplyAssignment(0, 15, {10, 10, 0, 255});  // tilt right, firekey mode
    EXPECT_EQ(mouse->peek(48 + 15), 8);
    EXPECT_EQ(rig.model.snapshot().profiles[0].buttons[15].text, "Tilt right");

    rig.sync.ApplyAssignment(0, 9, {0, 0, 0, 0});  // "Default" on G1
    EXPECT_EQ(mouse->peek(48 + 9), 12) << "the factory function is written, not type 0";
    EXPECT_EQ(rig.model.snapshot().profiles[0].buttons[9].text, "DPI+");
}

TEST_F(Edits, ReassigningTheLeftClickRecomputesTheSoleLeftClickButton) {
    rig.sync.ApplyAssignment(0, 3, {4, 1, 0, 0});
    // Button 3 now also does left click, so no single button holds it and the value is −1. Once
    // button 0 is reassigned, button 3 is the only one left.
    EXPECT_EQ(rig.model.snapshot().soleLeftClickButton, -1);
    rig.sync.ApplyAssignment(0, 0, {4, 2, 0, 0});
    EXPECT_EQ(rig.model.snapshot().soleLeftClickButton, 3);
}

TEST_F(Edits, AutoLiftCalibrationRestoresTheOldValueWhenNotConfirmed) {
    // The callback runs between start (4/6) and stop (4/7), while the mouse reports calibrating.
    // Returning false makes the sync send the stored 0x2000 back with 4/8.
    rig.sync.autoAdjustLift([this] {
        EXPECT_TRUE(mouse->live().calibrating);
        return false;
    });
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(isCommand(requests[0], 4, 6));
    EXPECT_TRUE(isCommand(requests[1], 4, 7));
    EXPECT_TRUE(isCommand(requests[2], 4, 8));
    EXPECT_EQ(requests[2][3] | (requests[2][4] << 8), 0x2000);
}

TEST_F(Edits, ManualLiftCalibrationTriesValuesAndStoresTheConfirmedOne) {
    std::uint16_t shown = 0;
    // The callback first gets the stored value. tryValue changes only the live calibration (1234),
    // and the confirmed 0xABCD is written little-endian to 0x00C and 0x00D and into the model.
    rig.sync.manualAdjustLift([&](std::uint16_t current, const auto& tryValue) {
        shown = current;
        tryValue(1234);
        return std::optional<std::uint16_t>(0xABCD);
    });
    EXPECT_EQ(shown, 0x2000);
    EXPECT_EQ(mouse->live().liftCalibration, 1234);
    EXPECT_EQ(mouse->peek(0x00C), 0xCD);
    EXPECT_EQ(mouse->peek(0x00D), 0xAB);
    EXPECT_EQ(rig.model.snapshot().liftCalibration, 0xABCD);

    rig.sync.manualAdjustLift([](std::uint16_t, const auto& tryValue) {
        tryValue(7);
        return std::optional<std::uint16_t>();
    });
    EXPECT_EQ(mouse->live().liftCalibration, 0xABCD) << "cancel sends the stored value back";
}

}  // namespace
}  // namespace tq58n::test
