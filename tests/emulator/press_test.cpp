// Button presses on the mouse and the notifications they send.

#include <gtest/gtest.h>

#include "emulator/virtual_mouse.h"
#include "wire.h"

namespace tq58n::test {
namespace {

using emulator::VirtualMouse;
using emulator::VirtualMouseConfig;
using Report = std::vector<std::uint8_t>;

// Presses buttons on a virtual mouse and checks which notification reports each press sends, both
// in press's return value and through the notification sink. The assign helper writes a function
// into a profile record's button columns in memory, so presses find assignments where the
// program's commits put them. The notifications checked are 16 bytes starting with 11, with a kind
// in byte 1 and bytes 1 to 15 XOR-ing to zero. DPI and profile tests preset the live state with
// setLive, then check both the new state and the level or profile reported.
constexpr int kTiltLeft = 5, kTiltRight = 6, kG3 = 8, kG1 = 9, kG2 = 10, kScrollDown = 15;

// Stores an assignment in a profile record, as the program's button commit does.
void assign(VirtualMouse& mouse, int profile, int button, emulator::ButtonBytes bytes) {
    // A record starts at 0x010 + 96 * profile; its type column begins 32 bytes in, followed by p1,
    // p2 and p3 in 16-byte columns. Profile 1, button 9: type at 153, p3 at 201, inside the record
    // spanning 112 to 207.
    const std::uint32_t base = 96 * profile + 48 + button;
    mouse.poke(base, bytes.type);
    mouse.poke(base + 16, bytes.p1);
    mouse.poke(base + 32, bytes.p2);
    mouse.poke(base + 48, bytes.p3);
}

std::uint8_t xorOf(const Report& r, std::size_t from) {
    // A report whose last byte balances the others gives zero here.
    std::uint8_t sum = 0;
    for (std::size_t i = from; i < r.size(); ++i) sum ^= r[i];
    return sum;
}

TEST(Press, DpiButtonSendsTheStatusNotification) {
    VirtualMouse mouse;
    std::vector<Report> sunk;
    mouse.setNotificationSink(
        [&](std::span<const std::uint8_t> r) { sunk.emplace_back(r.begin(), r.end()); });
    // Lets the notification be checked for 0x1234 in bytes 7-8, low byte first.
    ask(mouse, request(4, 8, {0x34, 0x12}));  // lift calibration in use
    mouse.poke(0x008, 61);                    // level 2's X and Y steps in memory
    mouse.poke(0x009, 62);

    const auto sent = mouse.press(kG1);  // factory DPI+: level 1 -> 2

    // Kind 12 in byte 1, the new level in byte 2, and level 2's steps from memory in bytes 3-4.
    const Report expected{11, 12, 2, 61, 62, 0, 0, 0x34, 0x12, 0, 0, 3, 0, 0, 0, 0};
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 16u);
    // The last byte is left out here; the XOR check below covers it.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 1, sent[0].begin()));
    EXPECT_EQ(xorOf(sent[0], 1), 0);  // bytes 1 to 15 cancel out
    EXPECT_EQ(sunk, sent);
    EXPECT_EQ(mouse.live().dpiState, (15 << 3) | 2);
    EXPECT_EQ(mouse.traffic().count(emulator::ReportKind::Input), 1u);
}

TEST(Press, DpiFunctionsStepThroughTheEnabledLevels) {
    struct Case {
        const char* what;
        std::uint8_t function;  // 12 DPI+, 13 DPI-, 14 DPI loop
        int levelCount;
        int mask;
        int from;
        int to;
    };
    const Case cases[] = {
        {"up", 12, 4, 15, 1, 2},
        {"up skips masked levels", 12, 4, 0b1001, 0, 3},
        {"up stays at the top", 12, 4, 15, 3, 3},
        {"up stays at the top enabled level", 12, 4, 0b0011, 1, 1},
        {"up stops below the level count", 12, 2, 15, 1, 1},
        {"no mask bits enable every level", 12, 4, 0, 2, 3},
        {"down", 13, 4, 15, 2, 1},
        {"down skips masked levels", 13, 4, 0b0101, 2, 0},
        {"down stays at the bottom", 13, 4, 15, 0, 0},
        {"loop", 14, 4, 15, 2, 3},
        {"loop wraps", 14, 4, 15, 3, 0},
        {"loop wraps past masked levels", 14, 4, 0b0110, 2, 1},
        {"loop within the level count", 14, 3, 15, 2, 0},
        {"loop with one enabled level stays", 14, 4, 0b0100, 2, 2},
    };
    for (const Case& c : cases) {
        VirtualMouseConfig config;
        config.dpiLevelCount = c.levelCount;
        VirtualMouse mouse(config);
        auto live = mouse.live();
        // E.g. mask 0b1001 with level 0 gives 72, enabling only levels 0 and 3, so DPI+ from 0
        // lands on 3.
        live.dpiState = static_cast<std::uint8_t>(c.mask << 3 | c.from);
        mouse.setLive(live);
        // Button 11 of profile 0, the current profile, gets the function under test.
        assign(mouse, 0, 11, {c.function, 0, 0, 0});

        const auto sent = mouse.press(11);

        EXPECT_EQ(mouse.live().dpiState, c.mask << 3 | c.to) << c.what;
        ASSERT_EQ(sent.size(), 1u) << c.what;  // also when nothing changed
        // Byte 2 carries the resulting level.
        EXPECT_EQ(sent[0][2], c.to) << c.what;
    }
}

TEST(Press, ProfileSwitchGoesToTheNextEnabledProfile) {
    struct Case {
        const char* what;
        int profileCount;
        std::vector<int> disabled;
        int from;
        int to;
    };
    const std::vector<Case> cases = {
        {"next", 5, {}, 0, 1},
        {"skips disabled profiles", 5, {1, 2}, 0, 3},
        {"wraps", 5, {}, 4, 0},
        {"wraps within the profile count", 3, {}, 2, 0},
        {"stays when no other is enabled", 5, {0, 1, 3, 4}, 2, 2},
    };
    for (const Case& c : cases) {
        VirtualMouseConfig config;
        config.profileCount = c.profileCount;
        VirtualMouse mouse(config);
        // 0x92 in a record's first marker byte disables that profile.
        for (int p : c.disabled) mouse.poke(0x010 + 96 * p, 0x92);
        auto live = mouse.live();
        live.profile = c.from;
        mouse.setLive(live);

        const auto sent = mouse.press(kG3);  // factory profile switch in every profile

        EXPECT_EQ(mouse.live().profile, c.to) << c.what;
        ASSERT_EQ(sent.size(), 1u) << c.what;
        // Same kind as the DPI status notification, with the new profile in byte 5.
        EXPECT_EQ(sent[0][1], 12) << c.what;
        EXPECT_EQ(sent[0][5], c.to) << c.what;
    }
}

TEST(Press, AProfileWhoseMarkerIsWrongIsDisabled) {
    VirtualMouse mouse;
    // Only the second marker byte is wrong, yet profile 1 is skipped, so the switch from 0 lands
    // on 2.
    mouse.poke(0x010 + 96 + 1, 0x13);  // profile 1: 0x12, 0x13
    mouse.press(kG3);
    EXPECT_EQ(mouse.live().profile, 2);
}

TEST(Press, AssignmentsComeFromTheCurrentProfile) {
    VirtualMouse mouse;
    assign(mouse, 1, kG1, {13, 0, 0, 0});  // profile 1: G1 is DPI-
    assign(mouse, 0, kG2, {1, 0, 0, 0});   // profile 0: G2 does nothing

    // Type 1 sends nothing and leaves the level at 1.
    EXPECT_TRUE(mouse.press(kG2).empty());
    EXPECT_EQ(mouse.live().dpiState & 7, 1);
    mouse.press(kG1);  // profile 0: factory DPI+
    EXPECT_EQ(mouse.live().dpiState & 7, 2);

    // The level, now 2, carries over to profile 1, where DPI- brings it back to 1.
    ask(mouse, request(4, 3, {1}));
    mouse.press(kG1);
    EXPECT_EQ(mouse.live().dpiState & 7, 1);
}

TEST(Press, TiltAndTouchSendTheirNotification) {
    VirtualMouse mouse;
    assign(mouse, 0, 7, {2, 1, 0, 0});               // virtual touch
    assign(mouse, 0, kScrollDown, {8, 10, 0, 255});  // tilt right stored as type 8 on the wheel

    // Tilt left uses its factory assignment and puts 0xFF in byte 9; tilt right puts 1.
    const auto left = mouse.press(kTiltLeft);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], (Report{11, 11, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mouse.press(kTiltRight).at(0)[9], 1);
    EXPECT_EQ(mouse.press(kScrollDown).at(0)[9], 1);

    // Touch toggles byte 2: the first press sets it to 1.
    const auto held = mouse.press(7);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], (Report{11, 11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mouse.press(kTiltLeft).at(0)[2], 1);  // tilt while touching carries the state
    EXPECT_EQ(mouse.press(7).at(0)[2], 0);          // second press releases
}

TEST(Press, LaunchSendsAWindowRequest) {
    VirtualMouse mouse;
    assign(mouse, 0, 12, {3, 1, 0, 0});
    // Type 3 with p1 1 sends kind 13 with 1 in byte 2 and 3 in byte 11.
    const auto sent = mouse.press(12);
    ASSERT_EQ(sent.size(), 1u);
    const Report& r = sent[0];
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(r[0], 11);
    EXPECT_EQ(r[1], 13);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[11], 3);
    EXPECT_EQ(xorOf(r, 1), 0);
}

TEST(Press, OtherFunctionsSendNothing) {
    // Includes type 2, 3 and 8 assignments whose other bytes differ from the touch, launch and
    // tilt assignments above, and type 200, beyond the known range.
    const emulator::ButtonBytes silent[] = {
        {4, 1, 0, 0}, {1, 0, 0, 0}, {5, 0x02, 4, 0}, {6, 0xE2, 0, 0}, {2, 1, 0, 1},  {2, 0, 0, 0},
        {3, 2, 0, 0}, {8, 0, 4, 0}, {10, 5, 0, 255}, {15, 8, 8, 0},   {21, 0, 0, 0}, {200, 0, 0, 0},
    };
    for (const auto& function : silent) {
        VirtualMouse mouse;
        assign(mouse, 0, 11, function);
        const auto before = mouse.live();
        EXPECT_TRUE(mouse.press(11).empty()) << int(function.type) << "/" << int(function.p1);
        EXPECT_EQ(mouse.live(), before);
    }
    VirtualMouse mouse;
    EXPECT_TRUE(mouse.press(0).empty());  // factory left click
    // Indexes outside 0-15 send nothing.
    EXPECT_TRUE(mouse.press(-1).empty());
    EXPECT_TRUE(mouse.press(16).empty());
    // An unplugged mouse ignores presses, and the level stays 1.
    mouse.unplug();
    EXPECT_TRUE(mouse.press(kG1).empty());
    EXPECT_EQ(mouse.live().dpiState & 7, 1);
}

TEST(Press, ReplacingTheSinkStopsTheOldOne) {
    VirtualMouse mouse;
    int first = 0, second = 0;
    mouse.setNotificationSink([&](std::span<const std::uint8_t>) { ++first; });
    mouse.press(kG1);
    mouse.setNotificationSink([&](std::span<const std::uint8_t>) { ++second; });
    mouse.press(kG2);
    // With no sink the press still happens but nothing is delivered, so each count reflects only
    // presses made while that sink was set.
    mouse.setNotificationSink(nullptr);
    mouse.press(kG2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Press, ASinkMayTalkToTheMouse) {
    VirtualMouse mouse;
    FeatureReport status{};
    mouse.setNotificationSink(
        [&](std::span<const std::uint8_t>) { status = ask(mouse, request(4, 0)); });
    mouse.press(kG1);
    // The sink already sees level 2, so the live state is updated before the sink runs.
    EXPECT_EQ(status[2], (15 << 3) | 2);
}

}  // namespace
}  // namespace tq58n::test
