#include "macro/mouse_macros.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "config/sync_rig.h"
#include "texts/utf16.h"

namespace tq58n::macro {
namespace {

namespace layout = config::layout;

// n two-byte steps: a macro block of 34 + 2n bytes.
MacroSteps waits(int n, int ms = 7) {
    return MacroSteps(static_cast<std::size_t>(n), waitStep(ms));
}

class MouseMacrosTest : public test::LoadedMouseTest {
protected:
    MouseMacroMemory memory{{rig.commands, rig.model, rig.ui, rig.texts}};

    config::MacroSlot slot(int s) {
        return rig.model.snapshot().macroSlots[static_cast<std::size_t>(s)];
    }
    functions::ButtonAssignment button(int p, int b) {
        return rig.model.snapshot()
            .profiles[static_cast<std::size_t>(p)]
            .buttons[static_cast<std::size_t>(b)]
            .assignment;
    }
    std::array<std::uint8_t, 4> mouseButton(int p, int b) {
        return {mouse->peek(layout::buttonTypeAddress(p, b)),
                mouse->peek(layout::buttonP1Address(p, b)),
                mouse->peek(layout::buttonP2Address(p, b)),
                mouse->peek(layout::buttonP3Address(p, b))};
    }
    void runMacro(int p, int b, int s, std::uint8_t type = 8) {
        const auto entry = slot(s).entry;
        rig.sync.ApplyAssignment(p, b,
                                 {type, static_cast<std::uint8_t>(entry & 0xFF),
                                  static_cast<std::uint8_t>(entry >> 8), 0});
    }
    std::vector<std::uint8_t> mouseBytes(std::uint32_t at, std::size_t n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(mouse->peek(at + i));
        return bytes;
    }
    bool wroteMemory() {
        for (const auto& [command, sub] : test::commandsOf(*mouse)) {
            if (command == 5 || command == 9) return true;
        }
        return false;
    }
};

TEST_F(MouseMacrosTest, TheFirstMacroGoesTo0x400AndReadsBack) {
    EXPECT_EQ(rig.model.snapshot().freeMemory(), 7166);
    const MacroSteps steps(10, waitStep(300));  // 30 bytes of steps
    ASSERT_TRUE(memory.DownloadMacro(3, 9, "Burst fire and more", steps));

    const auto stored = slot(3);
    EXPECT_EQ(stored.start, 0x400u);
    EXPECT_EQ(stored.entry, 0x421u);
    EXPECT_EQ(stored.length, 64u);  // 33 + 30 + 1
    EXPECT_EQ(stored.type, 9u);
    EXPECT_EQ(stored.name, "Burst fire and m");  // 16 characters
    EXPECT_EQ(rig.model.snapshot().freeMemory(), 7166 - 64);

    EXPECT_EQ(mouseBytes(layout::macroDirectoryAddress(3), 4),
              (std::vector<std::uint8_t>{0x00, 0x04, 0x40, 0x00}));
    EXPECT_EQ(mouse->peek(layout::macroTypeAddress(3)), 9);
    EXPECT_EQ(mouse->peek(0x400), 0x20);
    EXPECT_EQ(texts::utf8FromUtf16Le(mouseBytes(0x401, 32)), "Burst fire and m");
    EXPECT_EQ(mouseBytes(0x421, 3), (std::vector<std::uint8_t>{0x89, 0x2C, 0x01}));
    EXPECT_EQ(mouse->peek(0x421 + 30), 0x00);
    EXPECT_FALSE(rig.ui.progress.empty());
    EXPECT_GE(rig.ui.hidden, 1);

    const auto back = memory.UploadMacro(3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->steps, steps);
    EXPECT_EQ(back->type, 9u);
    EXPECT_EQ(MacroByteSize(back->steps), 64u);
    EXPECT_FALSE(memory.UploadMacro(4));
}

TEST_F(MouseMacrosTest, NoRoomShowsLackOfSpaceAndWritesNothing) {
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "kept", waits(3)));
    const auto before = slot(0);
    mouse->traffic().clear();
    EXPECT_FALSE(memory.DownloadMacro(0, 8, "too big", waits(3600)));
    EXPECT_EQ(rig.ui.messages, std::vector<std::string>{"Lack of space !!"});
    EXPECT_EQ(slot(0).start, before.start);
    EXPECT_EQ(slot(0).entry, before.entry);
    EXPECT_EQ(slot(0).name, "kept");
    EXPECT_FALSE(wroteMemory());
}

TEST_F(MouseMacrosTest, AReplacedMacroMayReuseItsOwnSpace) {
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "a", waits(15)));  // 64 bytes at 0x400
    // Another slot takes every other byte.
    rig.model.update(config::model_change::kMacros, [](config::ConfigurationModel& m) {
        m.macroSlots[1].start = 0x440;
        m.macroSlots[1].length = 7166 - 64;
    });
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "b", waits(15, 9)));
    EXPECT_EQ(slot(0).start, 0x400u);
    EXPECT_EQ(mouseBytes(0x421, 2), (std::vector<std::uint8_t>{0x88, 9}));
}

TEST_F(MouseMacrosTest, BestFitThenCompactionKeepsEveryButtonOnItsMacro) {
    // Blocks of 200, 100, 3000, 70 and the rest: deleting the 100 and the 70 leaves two gaps.
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "s0", waits(83, 1)));
    ASSERT_TRUE(memory.DownloadMacro(1, 8, "s1", waits(33, 2)));
    ASSERT_TRUE(memory.DownloadMacro(2, 8, "s2", waits(1483, 3)));
    ASSERT_TRUE(memory.DownloadMacro(3, 8, "s3", waits(18, 4)));
    ASSERT_TRUE(memory.DownloadMacro(4, 9, "s4", waits(1881, 5)));
    ASSERT_EQ(rig.model.snapshot().freeMemory(), 0);
    const auto gapSmall = slot(3).start;
    memory.DeleteMouseMacro(1);
    memory.DeleteMouseMacro(3);
    ASSERT_EQ(rig.model.snapshot().freeMemory(), 170);

    // A block of 64 goes to the 70-byte gap.
    ASSERT_TRUE(memory.DownloadMacro(5, 8, "s5", waits(15, 6)));
    EXPECT_EQ(slot(5).start, gapSmall);

    // Slot 2's own button, and buttons of other profiles on slots 2 and 4 (the same macro on
    // several buttons); one points into the middle of slot 4's block.
    runMacro(0, 2, 2);
    runMacro(1, 7, 2, 10);
    runMacro(2, 3, 4, 9);
    rig.sync.ApplyAssignment(3, 1,
                             {8, static_cast<std::uint8_t>((slot(4).entry + 10) & 0xFF),
                              static_cast<std::uint8_t>((slot(4).entry + 10) >> 8), 0});
    const auto oldEntry4 = slot(4).entry;

    // 104 bytes: 106 free in total but in pieces (100 and 6), so the area is compacted first.
    ASSERT_EQ(rig.model.snapshot().freeMemory(), 106);
    rig.ui.progress.clear();
    ASSERT_TRUE(memory.DownloadMacro(6, 8, "s6", waits(35, 7)));
    // Blocks in slot order from 0x400, the new one right after the last.
    EXPECT_EQ(slot(0).start, 0x400u);
    EXPECT_EQ(slot(2).start, 0x400u + 200);
    EXPECT_EQ(slot(4).start, 0x400u + 200 + 3000);
    EXPECT_EQ(slot(5).start, 0x400u + 200 + 3000 + slot(4).length);
    EXPECT_EQ(slot(6).start, slot(5).start + 64);
    for (const int s : {0, 2, 4, 5, 6}) {
        const auto stored = slot(s);
        EXPECT_EQ(stored.entry, stored.start + 33) << s;
        EXPECT_EQ(mouseBytes(layout::macroDirectoryAddress(s), 2),
                  (std::vector<std::uint8_t>{static_cast<std::uint8_t>(stored.start & 0xFF),
                                             static_cast<std::uint8_t>(stored.start >> 8)}))
            << s;
        EXPECT_EQ(mouse->peek(stored.entry), 0x88) << s;
        EXPECT_EQ(mouse->peek(stored.entry + 1), s == 5 ? 6 : s == 6 ? 7 : s + 1) << s;
    }
    const auto expectOn = [&](int p, int b, std::uint32_t address, std::uint8_t type) {
        const functions::ButtonAssignment wanted{type, static_cast<std::uint8_t>(address & 0xFF),
                                                 static_cast<std::uint8_t>(address >> 8), 0};
        EXPECT_EQ(button(p, b), wanted) << p << "/" << b;
        EXPECT_EQ(mouseButton(p, b),
                  (std::array<std::uint8_t, 4>{wanted.type, wanted.p1, wanted.p2, 0}))
            << p << "/" << b;
    };
    expectOn(0, 2, slot(2).entry, 8);
    expectOn(1, 7, slot(2).entry, 10);
    expectOn(2, 3, slot(4).entry, 9);
    expectOn(3, 1, slot(4).entry + 10, 8);
    EXPECT_NE(slot(4).entry, oldEntry4);
    ASSERT_FALSE(rig.ui.progress.empty());
    EXPECT_LE(rig.ui.progress.front(), 0.5);
}

TEST_F(MouseMacrosTest, ACompactionDuringAReplacementLeavesOtherMacrosButtonsAlone) {
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "replaced", waits(15, 1)));  // 64 bytes at 0x400
    ASSERT_TRUE(memory.DownloadMacro(1, 9, "kept", waits(15, 2)));      // 64 bytes at 0x440
    // Slot 2 fills the area but for 20 bytes at its end.
    rig.model.update(config::model_change::kMacros, [](config::ConfigurationModel& m) {
        m.macroSlots[2].start = 0x480;
        m.macroSlots[2].entry = 0x4A1;
        m.macroSlots[2].length = 7166 - 128 - 20;
    });
    runMacro(0, 4, 1, 9);
    runMacro(1, 3, 0);

    // 74 bytes fit neither the freed 64 nor the last 20: slot 1 moves down to 0x400, so its
    // entry becomes the replaced macro's old one.
    ASSERT_TRUE(memory.DownloadMacro(0, 10, "bigger", waits(20, 3)));
    EXPECT_EQ(slot(1).entry, 0x421u);
    EXPECT_EQ(button(0, 4), (functions::ButtonAssignment{9, 0x21, 0x04, 0}));
    EXPECT_EQ(mouseButton(0, 4), (std::array<std::uint8_t, 4>{9, 0x21, 0x04, 0}));
    const auto entry = slot(0).entry;
    EXPECT_EQ(button(1, 3),
              (functions::ButtonAssignment{10, static_cast<std::uint8_t>(entry & 0xFF),
                                           static_cast<std::uint8_t>(entry >> 8), 0}));
    EXPECT_EQ(mouse->peek(0x422), 2);  // slot 1's steps now lie there
}

TEST_F(MouseMacrosTest, ReDownloadRepointsButtonsAndWheelButtonsKeepTheirType) {
    ASSERT_TRUE(memory.DownloadMacro(0, 8, "first", waits(5)));
    ASSERT_TRUE(memory.DownloadMacro(5, 8, "spin", waits(5)));
    ASSERT_TRUE(memory.DownloadMacro(6, 8, "after", waits(5)));
    runMacro(0, 3, 5);
    runMacro(0, 14, 5);
    runMacro(1, 15, 5);
    mouse->traffic().clear();

    const auto oldEntry = slot(5).entry;
    ASSERT_TRUE(memory.DownloadMacro(5, 9, "spin", waits(40)));  // larger: moves
    const auto entry = slot(5).entry;
    ASSERT_NE(entry, oldEntry);
    const std::uint8_t lo = entry & 0xFF, hi = static_cast<std::uint8_t>(entry >> 8);
    EXPECT_EQ(mouseButton(0, 3), (std::array<std::uint8_t, 4>{9, lo, hi, 0}));
    EXPECT_EQ(mouseButton(0, 14), (std::array<std::uint8_t, 4>{8, lo, hi, 0}));
    EXPECT_EQ(mouseButton(1, 15), (std::array<std::uint8_t, 4>{8, lo, hi, 0}));
    // The model says what the mouse holds.
    EXPECT_EQ(button(0, 14).type, 8);
    EXPECT_EQ(button(0, 3).type, 9);
    EXPECT_EQ(rig.model.snapshot().profiles[0].buttons[3].text, "Macro(R) ");
    // Profile 0 is the current one: the buttons are applied.
    const auto sent = test::commandsOf(*mouse);
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair(8, 1)), sent.end());
}

TEST_F(MouseMacrosTest, DeletingClearsEveryButtonThatRanTheMacro) {
    ASSERT_TRUE(memory.DownloadMacro(20, 8, "shared", waits(5)));
    runMacro(1, 4, 20);
    runMacro(3, 9, 20, 10);
    const auto untouched = button(0, 0);
    const auto defaultText = rig.model.snapshot().defaultTexts[4];

    mouse->traffic().clear();
    memory.DeleteMouseMacro(20);
    // The factory functions the buttons fall back to are known from the load: clearing asks
    // the mouse for none of them (read button default is 0/2/4).
    const auto sent = test::commandsOf(*mouse);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::pair(0, 0x24)), 0);
    EXPECT_FALSE(slot(20).used());
    EXPECT_EQ(slot(20).name, "");
    EXPECT_EQ(mouseBytes(layout::macroDirectoryAddress(20), 4), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(mouseButton(1, 4)[0], 0);
    EXPECT_EQ(mouseButton(3, 9)[0], 0);
    EXPECT_FALSE(functions::isMacroType(button(1, 4).type));
    EXPECT_FALSE(functions::isMacroType(button(3, 9).type));
    EXPECT_EQ(rig.model.snapshot().profiles[1].buttons[4].text, defaultText);
    EXPECT_EQ(button(1, 4), rig.model.snapshot().defaultAssignments[4]);
    EXPECT_EQ(button(1, 4), (functions::ButtonAssignment{4, 8, 0, 0}));  // Side1: backward
    EXPECT_EQ(button(0, 0), untouched);
    EXPECT_EQ(rig.model.snapshot().freeMemory(), 7166);

    // Deleting an empty slot changes nothing.
    mouse->traffic().clear();
    memory.DeleteMouseMacro(21);
    EXPECT_TRUE(mouse->traffic().requests().empty());
}

TEST_F(MouseMacrosTest, RenameWritesOnlyTheNameField) {
    ASSERT_TRUE(memory.DownloadMacro(2, 8, "old", waits(3)));
    memory.RenameMouseMacro(2, "A much longer new name");
    EXPECT_EQ(slot(2).name, "A much longer ne");
    EXPECT_EQ(texts::utf8FromUtf16Le(mouseBytes(0x401, 32)), "A much longer ne");
    EXPECT_EQ(mouse->peek(0x421), 0x88);  // the steps are untouched

    // A block written elsewhere with an 8-byte name field keeps its steps too.
    rig.model.update(config::model_change::kMacros,
                     [](config::ConfigurationModel& m) { m.macroSlots[2].entry = 0x400 + 9; });
    memory.RenameMouseMacro(2, "Shortened");
    EXPECT_EQ(slot(2).name, "Shor");
    EXPECT_EQ(mouse->peek(0x409), 'c');  // the old name's bytes beyond the field remain
    EXPECT_EQ(mouse->peek(0x421), 0x88);

    mouse->traffic().clear();
    memory.RenameMouseMacro(7, "empty slot");
    EXPECT_TRUE(mouse->traffic().requests().empty());
}

TEST_F(MouseMacrosTest, AnUnpluggedMouseLeavesTheTransferIncomplete) {
    emulator::Faults faults;
    faults.unplugAfterReports = 20;
    mouse->setFaults(faults);
    EXPECT_TRUE(memory.DownloadMacro(1, 8, "cut short", waits(100)));
    EXPECT_FALSE(memory.complete());
    // The table keeps what the product would believe; the next load reads the truth.
    EXPECT_TRUE(slot(1).used());
}

TEST_F(MouseMacrosTest, AWorkerStoresWhileTheUserInterfaceReads) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int s = 0; s < 8; ++s) (void)memory.DownloadMacro(s, 8, "m", waits(20));
        memory.DeleteMouseMacro(3);
        done = true;
    });
    // At least one read, however fast the worker is done.
    do {
        const auto model = rig.model.snapshot();
        EXPECT_GE(model.freeMemory(), 7166 - 8 * 74);
    } while (!done);
    worker.join();
    EXPECT_EQ(rig.model.snapshot().freeMemory(), 7166 - 7 * 74);
}

}  // namespace
}  // namespace tq58n::macro
