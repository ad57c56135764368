// The virtual mouse's answers to each command and their effects on memory and live status.

#include <gtest/gtest.h>

#include <numeric>

#include "emulator/virtual_mouse.h"
#include "wire.h"

namespace tq58n::test {
namespace {

using emulator::VirtualMouse;
using emulator::VirtualMouseConfig;

// Checks a virtual mouse's answers to configuration feature reports and what each does to its
// memory and live status, using the request builders and the ask and refused helpers from the
// shared wire header. Most tests build a fresh mouse, send one request, and compare answer bytes,
// live state or a memory snapshot with what that request should produce. Refused requests are
// expected to echo their own command byte as the refusal code, and corrupted requests have a bit
// of byte 8 flipped so their check fails. Memory tests cover reads and staged writes that wrap at
// the configured size, and the factory contents the live state is seeded from.
TEST(Commands, IdentifyAndQueriesAnswerTheConfiguredIdentity) {
    VirtualMouseConfig config;
    config.firmwareVersion = 31;
    config.featureVariant = 2;
    config.dpiStepCount = 114;
    config.profileCount = 9;  // answered as it is: capping is the host's business
    config.dpiLevelCount = 7;
    config.queryStateByte6 = 2;
    config.queryStateByte7 = 1;
    VirtualMouse mouse(config);

    // Byte 1 echoes command 0; bytes 5, 6 and 8 carry the configured version, variant and DPI step
    // count.
    const FeatureReport identity = ask(mouse, request(0, 0));
    EXPECT_EQ(identity[1], 0);
    EXPECT_EQ(identity[5], 31);
    EXPECT_EQ(identity[6], 2);
    EXPECT_EQ(identity[8], 114);

    // Sub-command 2 with argument 0 answers the two configured state bytes at 6 and 7; argument 1
    // answers the profile and DPI level counts at 2 and 3.
    const FeatureReport state = ask(mouse, request(0, 2, {0}));
    EXPECT_EQ(state[6], 2);
    EXPECT_EQ(state[7], 1);

    const FeatureReport counts = ask(mouse, request(0, 2, {1}));
    EXPECT_EQ(counts[2], 9);
    EXPECT_EQ(counts[3], 7);
}

TEST(Commands, DefaultMouseIsTheOneTheProgramAccepts) {
    VirtualMouse mouse;
    const FeatureReport identity = ask(mouse, request(0, 0));
    EXPECT_EQ(identity[5], 25);
    EXPECT_EQ(identity[6], 3);
    EXPECT_EQ(identity[8], 200);
    const FeatureReport state = ask(mouse, request(0, 2, {0}));
    EXPECT_EQ(state[6], 3);
    EXPECT_EQ(state[7], 0);
    const FeatureReport counts = ask(mouse, request(0, 2, {1}));
    EXPECT_EQ(counts[2], 5);
    EXPECT_EQ(counts[3], 4);
    const FeatureReport status = ask(mouse, request(4, 0));
    // (15 << 3) | 1 = 121: all four level-enable bits set with level 1 current; byte 7 is the
    // current profile, 0.
    EXPECT_EQ(status[2], (15 << 3) | 1);
    EXPECT_EQ(status[7], 0);
    EXPECT_EQ(mouse.memory().size(), 8u * 1024);
}

TEST(Commands, SetModeAndHostModeAreRemembered) {
    VirtualMouse mouse;
    // Command 0 sub 1 sets the mode and command 1 sub 1 the host mode; only what the mouse
    // remembers is checked, not the answers.
    ask(mouse, request(0, 1, {3}));
    ask(mouse, request(1, 1, {1}));
    EXPECT_EQ(mouse.live().mode, 3);
    EXPECT_TRUE(mouse.live().hostMode);
    ask(mouse, request(0, 1, {0}));
    EXPECT_EQ(mouse.live().mode, 0);
}

TEST(Commands, ReadButtonDefaultAnswersEachButtonsFactoryAssignment) {
    VirtualMouseConfig config;
    for (int b = 0; b < 16; ++b) {
        // Every button gets bytes derived from its index, e.g. button 3 is {4, 3, 6, 252}, so an
        // answer for the wrong button or a swapped byte shows.
        config.factoryButtons[b] = {static_cast<std::uint8_t>(b + 1), static_cast<std::uint8_t>(b),
                                    static_cast<std::uint8_t>(2 * b),
                                    static_cast<std::uint8_t>(255 - b)};
    }
    VirtualMouse mouse(config);
    for (std::uint8_t b = 0; b < 16; ++b) {
        const FeatureReport answer = ask(mouse, request(0, 2, {4, b}));
        const emulator::ButtonBytes got{answer[2], answer[3], answer[4], answer[5]};
        EXPECT_EQ(got, config.factoryButtons[b]) << "button " << int(b);
    }
    // Index 16 is past the last of the 16 buttons and is refused with code 0, its command byte.
    EXPECT_TRUE(refused(ask(mouse, request(0, 2, {4, 16})), 0));
}

TEST(Commands, FactoryButtonsAreConcreteFunctions) {
    const auto buttons = emulator::defaultFactoryButtons();
    // The left button clicks left (the program keeps one left click); nothing is "Default" and
    // nothing lies outside the known function types.
    EXPECT_EQ(buttons[0], (emulator::ButtonBytes{4, 1, 0, 0}));
    for (int b = 0; b < 16; ++b) {
        EXPECT_GE(buttons[b].type, 1) << b;
        EXPECT_LE(buttons[b].type, 26) << b;
    }
}

// The DPI state byte keeps the current level in bits 0-2 and the level-enable mask from bit 3 up.
TEST(Commands, DpiStateSelectsTheLevelOrReplacesTheWholeByte) {
    struct Case {
        const char* what;
        std::uint8_t sent;
        std::uint8_t expected;  // from (15 << 3) | 1
    };
    // 3 has no mask bits, so only the level changes: 121 becomes 123; (5 << 3) | 2 = 42 replaces
    // the whole byte; 4 is past the default levels 0-3, so it is refused and 121 stays.
    const Case cases[] = {
        {"level only keeps the mask", 3, (15 << 3) | 3},
        {"mask and level", (5 << 3) | 2, (5 << 3) | 2},
        {"level beyond the count is refused", 4, (15 << 3) | 1},
    };
    for (const Case& c : cases) {
        VirtualMouse mouse;  // 4 levels
        const FeatureReport answer = ask(mouse, request(4, 2, {c.sent}));
        EXPECT_EQ(mouse.live().dpiState, c.expected) << c.what;
        EXPECT_EQ(ask(mouse, request(4, 0))[2], c.expected) << c.what;
        // Refusal is expected exactly for the case that sends 4, and the status byte read back
        // must equal the live state in every case.
        EXPECT_EQ(c.sent == 4, refused(answer, 4)) << c.what;
    }
}

TEST(Commands, SelectProfileTakesOnlyProfilesTheMouseHas) {
    VirtualMouseConfig config;
    config.profileCount = 3;
    VirtualMouse mouse(config);
    // Only profiles 0-2 exist; 2 shows in status byte 7, while 3 is refused with code 4 and leaves
    // profile 2 current.
    ask(mouse, request(4, 3, {2}));
    EXPECT_EQ(ask(mouse, request(4, 0))[7], 2);
    EXPECT_TRUE(refused(ask(mouse, request(4, 3, {3})), 4));
    EXPECT_EQ(mouse.live().profile, 2);
}

TEST(Commands, LiveResolutionAndProfileColourChangeTheLiveStateOnly) {
    VirtualMouse mouse;
    const auto before = mouse.memory();
    // Command 4 sub 1 sets level 2's live X and Y steps, and command 0 sub 7 profile 4's LED
    // colour; the memory comparison shows neither is stored.
    ask(mouse, request(4, 1, {2, 33, 44}));
    ask(mouse, request(0, 7, {4, 0x3F}));
    const auto live = mouse.live();
    EXPECT_EQ(live.liveX[2], 33);
    EXPECT_EQ(live.liveY[2], 44);
    EXPECT_EQ(live.ledColour[4], 0x3F);
    EXPECT_EQ(mouse.memory(), before);
}

TEST(Commands, LiftCalibration) {
    VirtualMouse mouse;
    EXPECT_EQ(mouse.live().liftCalibration, 0x2000);

    ask(mouse, request(4, 7));  // stop without a start measures nothing
    EXPECT_EQ(mouse.live().liftCalibration, 0x2000);

    // Sub 6 starts a measurement and sub 7 ends it; the result only has to differ from the
    // starting value.
    ask(mouse, request(4, 6));
    EXPECT_TRUE(mouse.live().calibrating);
    ask(mouse, request(4, 7));
    EXPECT_FALSE(mouse.live().calibrating);
    EXPECT_NE(mouse.live().liftCalibration, 0x2000);

    // Sub 8 sets the value directly, low byte first: 0x34, 0x12 give 0x1234.
    ask(mouse, request(4, 8, {0x34, 0x12}));
    EXPECT_EQ(mouse.live().liftCalibration, 0x1234);
}

TEST(Commands, ApplyCommandsAreCounted) {
    VirtualMouse mouse;
    ask(mouse, request(8, 0, {0, 0, 0, 0x0C}));
    ask(mouse, request(8, 0, {0, 0, 0, 0x0C}));
    ask(mouse, request(8, 1, {0, 0, 0, 0x0C}));
    // Sub 0 counts as a configuration apply and sub 1 as a buttons apply; two and one were sent.
    EXPECT_EQ(mouse.live().applyConfigurationCount, 2);
    EXPECT_EQ(mouse.live().applyButtonsCount, 1);
}

TEST(Commands, UnknownCommandsAreRefusedHarmlessly) {
    // Unused command bytes, unused sub-commands of known commands, and an unknown query argument
    // (command 0, sub 2, argument 2).
    const FeatureReport unknown[] = {
        request(2, 0),    request(3, 0), request(6, 0),      request(7, 0),
        request(0x7F, 0), request(0, 9), request(0, 2, {2}), request(1, 0),
        request(4, 4),    request(5, 3), request(8, 2),
    };
    for (const FeatureReport& r : unknown) {
        // A fresh mouse per request keeps each snapshot comparison independent of the others.
        VirtualMouse mouse;
        const auto before = mouse.snapshot();
        const FeatureReport answer = ask(mouse, r);
        EXPECT_TRUE(refused(answer, r[1])) << int(r[1]) << "/" << int(r[2]);
        const auto after = mouse.snapshot();
        EXPECT_EQ(after.memory, before.memory);
        EXPECT_EQ(after.live, before.live);
    }
}

TEST(Commands, CorruptRequestsHaveNoEffect) {
    const FeatureReport effective[] = {
        writeByte(0x0100, 0xAB), request(4, 3, {2}),       request(4, 8, {1, 2}),
        request(4, 2, {3}),      request(0, 1, {3}),       request(8, 0, {0, 0, 0, 0x0C}),
        request(1, 1, {1}),      request(4, 1, {0, 9, 9}),
    };
    for (FeatureReport r : effective) {
        // Flipping the low bit of byte 8 breaks each request's check; each of these requests has
        // an effect when intact, so unchanged memory and live state show the check runs before the
        // effect.
        r[8] ^= 0x01;
        VirtualMouse mouse;
        const auto before = mouse.snapshot();
        const FeatureReport answer = ask(mouse, r);
        EXPECT_TRUE(refused(answer, r[1])) << int(r[1]) << "/" << int(r[2]);
        const auto after = mouse.snapshot();
        EXPECT_EQ(after.memory, before.memory) << int(r[1]) << "/" << int(r[2]);
        EXPECT_EQ(after.live, before.live) << int(r[1]) << "/" << int(r[2]);
    }
}

TEST(Commands, ACorruptCommitLeavesMemoryAlone) {
    VirtualMouse mouse;
    ask(mouse, stage(0, {1, 2, 3, 4, 5, 6}));
    // The staged chunk is intact and only the commit's byte 8 is damaged, so the commit is refused
    // with code 5 and 0x400 keeps its zero.
    FeatureReport bad = commit(0x400, 6);
    bad[8] ^= 0x80;
    EXPECT_TRUE(refused(ask(mouse, bad), 5));
    EXPECT_EQ(mouse.peek(0x400), 0);
}

// ---- Memory ----

TEST(Memory, ReadGivesSevenBytesAndWrapsAtTheEnd) {
    VirtualMouse mouse;  // 8 KiB
    // The last four bytes of the 8 KiB part, 0x1FFC-0x1FFF, and the first three get distinct
    // values so the wrap is visible.
    for (std::uint32_t i = 0; i < 4; ++i)
        mouse.poke(0x1FFC + i, static_cast<std::uint8_t>(0xA0 + i));
    mouse.poke(0, 0xB0);
    mouse.poke(1, 0xB1);
    mouse.poke(2, 0xB2);

    const FeatureReport answer = ask(mouse, readMemory(0x1FFC));
    // A read answers code 5 and seven bytes from byte 2: four from the end, then three from
    // address 0.
    EXPECT_EQ(answer[1], 5);
    const std::array<std::uint8_t, 7> expected{0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), answer.begin() + 2));

    // The address's third byte counts too: 0x012000 is 0 on an 8 KiB part.
    EXPECT_EQ(ask(mouse, readMemory(0x012000))[2], 0xB0);
}

TEST(Memory, AddressesWrapAtEachMemorySize) {
    for (int kib : {8, 16, 32, 64}) {
        VirtualMouseConfig config;
        config.memoryKib = kib;
        VirtualMouse mouse(config);
        const std::uint32_t size = static_cast<std::uint32_t>(kib) * 1024;
        ASSERT_EQ(mouse.memory().size(), size);

        ask(mouse, writeByte(0xFFFF, 0x5A));
        // For these power-of-two sizes 0xFFFF % size is size - 1, e.g. 0x1FFF for 8 KiB, so reads
        // at size - 1 and at 0x10000 + size - 1 both find the byte.
        EXPECT_EQ(mouse.peek(0xFFFF % size), 0x5A) << kib;
        EXPECT_EQ(ask(mouse, readMemory(size - 1))[2], 0x5A) << kib;
        EXPECT_EQ(ask(mouse, readMemory(0x10000 + size - 1))[2], 0x5A) << kib;
    }
}

TEST(Memory, StagedChunkIsCommittedWhole) {
    VirtualMouse mouse;
    std::array<std::uint8_t, 36> data;
    std::iota(data.begin(), data.end(), 0x40);
    // Offsets 0, 6, ..., 30 stage six parts, 36 bytes from 0x40 to 0x63, four more than the 32
    // committed.
    for (std::uint8_t offset = 0; offset < 32; offset += 6) {
        std::array<std::uint8_t, 6> part;
        std::copy_n(data.begin() + offset, 6, part.begin());
        // Staged data carries data in byte 8: no checksum is checked.
        EXPECT_EQ(ask(mouse, stage(offset, part))[1], 9);
    }
    // 0x420 is the first byte past the 32-byte commit at 0x400.
    mouse.poke(0x420, 0xEE);
    // A stage answers code 9 and a commit code 5.
    EXPECT_EQ(ask(mouse, commit(0x400, 32))[1], 5);

    for (std::uint32_t i = 0; i < 32; ++i) EXPECT_EQ(mouse.peek(0x400 + i), data[i]) << i;
    EXPECT_EQ(mouse.peek(0x420), 0xEE);  // bytes staged beyond the area went nowhere
}

TEST(Memory, CommitWritesOnlyTheGivenLengthAndWraps) {
    VirtualMouse mouse;
    ask(mouse, stage(0, {1, 2, 3, 4, 5, 6}));
    // Three bytes from 0x1FFE wrap: 1 to 0x1FFE, 2 to 0x1FFF, 3 to 0x0000.
    ask(mouse, commit(0x1FFE, 3));
    EXPECT_EQ(mouse.peek(0x1FFE), 1);
    EXPECT_EQ(mouse.peek(0x1FFF), 2);
    EXPECT_EQ(mouse.peek(0x0000), 3);
    EXPECT_EQ(mouse.peek(0x0001), 0x00);  // header byte 1 untouched

    // The staging area keeps its bytes: a second commit of the same chunk elsewhere.
    ask(mouse, commit(0x500, 2));
    EXPECT_EQ(mouse.peek(0x500), 1);
    EXPECT_EQ(mouse.peek(0x501), 2);
    EXPECT_EQ(mouse.peek(0x502), 0);
}

TEST(Memory, CommitOfAnImpossibleLengthIsIgnored) {
    // Zero and lengths above 32, the largest chunk that commits, are refused with code 5.
    for (std::uint8_t length : {0, 33, 255}) {
        VirtualMouse mouse;
        ask(mouse, stage(0, {9, 9, 9, 9, 9, 9}));
        const auto before = mouse.memory();
        EXPECT_TRUE(refused(ask(mouse, commit(0x400, length)), 5)) << int(length);
        EXPECT_EQ(mouse.memory(), before) << int(length);
    }
}

TEST(Memory, FactoryMemoryHoldsTheResetConfiguration) {
    for (int kib : {8, 16, 32, 64}) {
        const auto memory = emulator::factoryMemory(kib);
        ASSERT_EQ(memory.size(), static_cast<std::size_t>(kib) * 1024);
        std::vector<std::uint8_t> expected(memory.size(), 0);
        // Bytes 4-11 are four X/Y step pairs, 20 to 80, that seed the live resolution; bytes
        // 12-13, low byte first, give the 0x2000 lift calibration.
        const std::uint8_t head[] = {0x12, 0x00, 0x01, 0x00, 20,   20,   40, 40,
                                     60,   60,   80,   80,   0x00, 0x20, 0,  0x10};
        std::copy(std::begin(head), std::end(head), expected.begin());
        const std::uint8_t colours[] = {0x03, 0x0C, 0x30, 0x33, 0x3C};
        // Each 96-byte profile record starts at 0x010 + 96p with marker bytes 0x12, 0x12 and keeps
        // its colour at offset 3; profile 2's colour is at 0x010 + 192 + 3 = 0x0D3.
        for (int p = 0; p < 5; ++p) {
            expected[0x010 + 96 * p] = 0x12;
            expected[0x011 + 96 * p] = 0x12;
            expected[0x013 + 96 * p] = colours[p];
        }
        EXPECT_EQ(memory, expected) << kib;
    }
}

TEST(Memory, LiveStateStartsFromTheMemory) {
    VirtualMouse mouse;
    const auto live = mouse.live();
    // Levels 0-3 come from the four header pairs and level 4 starts at zero; the colours come from
    // each profile record's offset 3.
    EXPECT_EQ(live.liveX, (std::array<std::uint8_t, 5>{20, 40, 60, 80, 0}));
    EXPECT_EQ(live.liveY, (std::array<std::uint8_t, 5>{20, 40, 60, 80, 0}));
    EXPECT_EQ(live.ledColour, (std::array<std::uint8_t, 5>{0x03, 0x0C, 0x30, 0x33, 0x3C}));
    EXPECT_EQ(live.liftCalibration, 0x2000);
}

TEST(Identity, StringDescriptorPassesTheIdentificationTest) {
    const auto text = VirtualMouse().config().identityString;
    ASSERT_GE(text.size(), 5u);
    // Only the characters at indexes 2 to 4 are checked.
    EXPECT_EQ(text[2], 'Q');
    EXPECT_EQ(text[3], 'V');
    EXPECT_EQ(text[4], 'X');
}

TEST(Identity, UnknownValuesAreReportedAndClamped) {
    VirtualMouseConfig config;
    // 12 KiB is not one of 8, 16, 32 or 64, so checkConfig reports it and the mouse falls back to
    // 8 KiB, while the default config passes.
    config.memoryKib = 12;
    EXPECT_NE(emulator::checkConfig(config), "");
    EXPECT_EQ(emulator::checkConfig(VirtualMouseConfig{}), "");
    VirtualMouse mouse(config);
    EXPECT_EQ(mouse.config().memoryKib, 8);
    EXPECT_EQ(mouse.memory().size(), 8u * 1024);
}

}  // namespace
}  // namespace tq58n::test
