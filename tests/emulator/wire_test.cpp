// The feature-report wire: answer timing, idle reads, malformed reports, injected faults and
// the traffic log.

#include "wire.h"

#include <gtest/gtest.h>

#include "emulator/virtual_mouse.h"

namespace tq58n::test {
namespace {

using emulator::Faults;
using emulator::ReportKind;
using emulator::VirtualMouse;

// Busy is one bit of the status byte at index 1, the byte that echoes the command.
bool busy(const FeatureReport& answer) {
    return (answer[1] & device::kBusyBit) != 0;
}

// One read, which must succeed; the bytes are whatever the mouse answers now, busy or not.
FeatureReport read(VirtualMouse& mouse) {
    FeatureReport answer{};
    EXPECT_TRUE(mouse.getFeature(answer));
    return answer;
}

// Without a pending request a read is not busy, and once the answer has been read every later read
// repeats it unchanged.
TEST(Wire, IdleReadsRepeatTheLastAnswerAndAreNotBusy) {
    VirtualMouse mouse;
    EXPECT_FALSE(busy(read(mouse)));  // before any request

    mouse.poke(0x100, 0x77);
    const FeatureReport answer = ask(mouse, readMemory(0x100));
    EXPECT_EQ(answer[2], 0x77);
    EXPECT_EQ(read(mouse), answer);
    EXPECT_EQ(read(mouse), answer);
}

// The wire only takes 9-byte reports with id 0; the 8- and 10-byte buffers fail in both
// directions, and the write with id 1 must leave memory untouched.
TEST(Wire, ReportsOfAnotherSizeOrIdAreRefused) {
    VirtualMouse mouse;
    std::array<std::uint8_t, 8> shortReport{};
    std::array<std::uint8_t, 10> longReport{};
    FeatureReport otherId = writeByte(0x100, 1);
    otherId[0] = 1;
    EXPECT_FALSE(mouse.setFeature(shortReport));
    EXPECT_FALSE(mouse.setFeature(longReport));
    EXPECT_FALSE(mouse.setFeature(otherId));
    EXPECT_FALSE(mouse.getFeature(shortReport));
    EXPECT_FALSE(mouse.getFeature(longReport));
    EXPECT_EQ(mouse.peek(0x100), 0);
}

// With busyReads at 3, every request is followed by exactly three busy reads, then the answer,
// then idle reads; the second round shows the count starts again for each request instead of being
// used once.
TEST(Faults, BusyReadsComeBeforeEachAnswer) {
    VirtualMouse mouse;
    Faults faults;
    faults.busyReads = 3;
    mouse.setFaults(faults);
    mouse.poke(0x40, 0x99);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(mouse.setFeature(readMemory(0x40)));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(busy(read(mouse))) << round << "/" << i;
        const FeatureReport answer = read(mouse);
        EXPECT_FALSE(busy(answer));
        EXPECT_EQ(answer[2], 0x99);
        EXPECT_FALSE(busy(read(mouse)));  // idle again
    }
}

// A stuck busy bit shows even before any request and through 300 reads; clearing the faults then
// shows the answer had been kept behind it.
TEST(Faults, StuckBusyBitNeverClears) {
    VirtualMouse mouse;
    Faults faults;
    faults.busyStuck = true;
    mouse.setFaults(faults);
    EXPECT_TRUE(busy(read(mouse)));
    ASSERT_TRUE(mouse.setFeature(readMemory(0)));
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(busy(read(mouse))) << i;

    mouse.setFaults({});
    EXPECT_EQ(read(mouse)[2], 0x12);  // the answer was there all along
}

// Each lost answer fails one read without dropping the answer, so the third read gets it, and the
// counter has been counted down to 0.
TEST(Faults, LostAnswersFailAndLeaveTheAnswerWaiting) {
    VirtualMouse mouse;
    Faults faults;
    faults.loseAnswers = 2;
    mouse.setFaults(faults);
    ASSERT_TRUE(mouse.setFeature(readMemory(0x004)));
    FeatureReport answer{};
    EXPECT_FALSE(mouse.getFeature(answer));
    EXPECT_FALSE(mouse.getFeature(answer));
    ASSERT_TRUE(mouse.getFeature(answer));
    EXPECT_EQ(answer[2], 20);
    EXPECT_EQ(mouse.faults().loseAnswers, 0);
}

TEST(Faults, CorruptAnswersInvertOneDataByte) {
    // Byte 2, byte 5 and the last byte, 8, cover the start, middle and end; the corrupted read has
    // only that byte bit-inverted, and the read after it, compared with a fresh request, is
    // intact.
    for (int at : {2, 5, 8}) {
        VirtualMouse mouse;
        Faults faults;
        faults.corruptAnswers = 1;
        faults.corruptByte = at;
        mouse.setFaults(faults);
        ASSERT_TRUE(mouse.setFeature(readMemory(0x004)));
        const FeatureReport corrupt = read(mouse);
        const FeatureReport good = read(mouse);
        EXPECT_EQ(good, ask(mouse, readMemory(0x004)));
        for (int i = 0; i < 9; ++i) {
            if (i == at)
                EXPECT_EQ(corrupt[i], static_cast<std::uint8_t>(~good[i])) << at;
            else
                EXPECT_EQ(corrupt[i], good[i]) << at << "/" << i;
        }
    }
}

// The count covers reports in both directions: set, get, set makes 3, and the third write still
// lands before the mouse unplugs; after that every report fails and a press sends nothing, while
// plugging back keeps memory and arms no new unplug.
TEST(Faults, UnplugAfterReportsCutsTheWireThere) {
    VirtualMouse mouse;
    Faults faults;
    faults.unplugAfterReports = 3;
    mouse.setFaults(faults);

    EXPECT_TRUE(mouse.setFeature(writeByte(0x100, 1)));
    FeatureReport answer{};
    EXPECT_TRUE(mouse.getFeature(answer));
    EXPECT_TRUE(mouse.setFeature(writeByte(0x101, 2)));
    EXPECT_FALSE(mouse.plugged());  // gone right after its last report
    EXPECT_FALSE(mouse.getFeature(answer));
    EXPECT_FALSE(mouse.setFeature(writeByte(0x102, 3)));
    EXPECT_TRUE(mouse.press(9).empty());

    mouse.plug();
    EXPECT_TRUE(mouse.plugged());
    EXPECT_EQ(mouse.peek(0x100), 1);
    EXPECT_EQ(mouse.peek(0x101), 2);
    EXPECT_EQ(mouse.peek(0x102), 0);
    EXPECT_TRUE(mouse.getFeature(answer));  // no further unplug armed
}

// A count of 0 unplugs at once, inside setFaults, before any report is sent.
TEST(Faults, UnplugAfterZeroReportsUnplugsAtOnce) {
    VirtualMouse mouse;
    Faults faults;
    faults.unplugAfterReports = 0;
    mouse.setFaults(faults);
    EXPECT_FALSE(mouse.plugged());
}

// One request with one lost answer gives four log entries: the request, the failed read with no
// bytes, the good read with the answer, and the press notification as an input report.
TEST(Traffic, LogsEveryReportInBothDirections) {
    VirtualMouse mouse;
    Faults faults;
    faults.loseAnswers = 1;
    mouse.setFaults(faults);

    const FeatureReport sent = readMemory(0x004);
    ASSERT_TRUE(mouse.setFeature(sent));
    FeatureReport answer{};
    EXPECT_FALSE(mouse.getFeature(answer));
    ASSERT_TRUE(mouse.getFeature(answer));
    const auto notifications = mouse.press(9);  // G1: DPI+
    ASSERT_EQ(notifications.size(), 1u);

    const auto entries = mouse.traffic().entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, ReportKind::SetFeature);
    EXPECT_EQ(entries[0].bytes, std::vector<std::uint8_t>(sent.begin(), sent.end()));
    EXPECT_EQ(entries[1].kind, ReportKind::GetFeature);
    EXPECT_FALSE(entries[1].ok);
    EXPECT_TRUE(entries[1].bytes.empty());
    EXPECT_EQ(entries[2].kind, ReportKind::GetFeature);
    EXPECT_TRUE(entries[2].ok);
    EXPECT_EQ(entries[2].bytes, std::vector<std::uint8_t>(answer.begin(), answer.end()));
    EXPECT_EQ(entries[3].kind, ReportKind::Input);
    EXPECT_EQ(entries[3].bytes, notifications[0]);

    // requests() lists only what was sent, while counting GetFeature includes the failed read as
    // well.
    EXPECT_EQ(mouse.traffic().requests().size(), 1u);
    EXPECT_EQ(mouse.traffic().count(ReportKind::GetFeature), 2u);
    mouse.traffic().clear();
    EXPECT_TRUE(mouse.traffic().entries().empty());
}

// A report the unplugged mouse refuses is still logged, with its bytes and ok set to false.
TEST(Traffic, RefusedReportsAreLoggedAsFailed) {
    VirtualMouse mouse;
    mouse.unplug();
    const FeatureReport sent = writeByte(0x100, 1);
    EXPECT_FALSE(mouse.setFeature(sent));
    const auto entries = mouse.traffic().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].ok);
    EXPECT_EQ(entries[0].bytes, std::vector<std::uint8_t>(sent.begin(), sent.end()));
}

}  // namespace
}  // namespace tq58n::test
