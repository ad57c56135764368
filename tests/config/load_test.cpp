// The connection-time load against the virtual mouse: what it sends, what it decodes.

#include <gtest/gtest.h>

#include <algorithm>

#include "config/config_image.h"
#include "config/sync_rig.h"
#include "texts/utf16.h"

namespace tq58n::test {
namespace {

using config::LoadOutcome;

// With the default virtual mouse, the decoded model should match the reset state: 8 KiB of memory,
// five profiles, four levels, and defaults resolved for type-0 buttons.
TEST(LoadConfiguration, FactoryMouseDecodesToTheResetStateWithResolvedDefaults) {
    SyncRig rig;
    auto mouse = rig.plug();
    const auto model = rig.loaded();

    EXPECT_EQ(model.memoryTop, 0x1FFFu);
    EXPECT_EQ(model.profileCount, 5);
    EXPECT_EQ(model.dpiLevelCount, 4);
    EXPECT_EQ(model.currentProfile, 0);
    EXPECT_EQ(model.currentDpiLevel, 1);
    EXPECT_EQ(model.dpiLevelMask, 15);
    EXPECT_EQ(model.dpi[3], (config::DpiLevel{80, 80}));
    EXPECT_EQ(model.reportRate(), 500);
    EXPECT_EQ(model.liftCalibration, 0x2000);
    EXPECT_FALSE(model.angleSnapping);
    EXPECT_EQ(model.profiles[2].name, "Profile 3");
    EXPECT_EQ(model.profiles[1].colour, (config::Colour{0, 3, 0}));
    EXPECT_FALSE(model.profiles[4].disabled);
    // Stored type 0 is replaced by the factory assignment.
    EXPECT_EQ(model.profiles[3].buttons[0].assignment, (functions::ButtonAssignment{4, 1, 0, 0}));
    EXPECT_EQ(model.profiles[3].buttons[0].text, "Left click");
    EXPECT_EQ(model.profiles[0].buttons[6].text, "Tilt right");
    EXPECT_EQ(model.profiles[0].buttons[15].text, "Scroll down");
    EXPECT_EQ(model.defaultTexts[9], "DPI+");
    // After the defaults are resolved, button 0 is the only left-click button.
    EXPECT_EQ(model.soleLeftClickButton, 0);
    EXPECT_EQ(model.freeMemory(), 7166);

    // displayState records level, profile and angle snapping as {1, 0, 0}. Progress only rises and
    // stays below 1.0, and it is hidden once at the end.
    EXPECT_EQ(rig.ui.display, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(rig.ui.loads, 1);
    EXPECT_EQ(rig.ui.hidden, 1);
    EXPECT_TRUE(std::is_sorted(rig.ui.progress.begin(), rig.ui.progress.end()));
    EXPECT_LT(rig.ui.progress.back(), 1.0);
}

TEST(LoadConfiguration, SendsTheDocumentedSequence) {
    SyncRig rig;
    auto mouse = rig.plug();
    // Mark the top so that the probe writes nothing, then load.
    mouse->poke(0xFFFF, 0x12);
    (void)rig.loaded();

    std::vector<std::vector<std::uint8_t>> afterDiscovery;
    const auto requests = mouse->traffic().requests();
    // Discovery ends by setting the accepted mode (0/1 with 3); the load follows.
    auto setMode = std::find_if(requests.rbegin(), requests.rend(),
                                [](const auto& r) { return r[1] == 0 && r[2] == 1 && r[3] == 3; });
    ASSERT_NE(setMode, requests.rend());
    afterDiscovery.assign(setMode.base(), requests.end());

    std::size_t i = 0;
    auto next = [&] { return afterDiscovery.at(i++); };
    // Probe: 0xFFFF is marked; 8 KiB repeat every 0x2000, so the candidates down to 0x1FFF
    // show the marker, and 0xFFF and the byte below it do not.
    EXPECT_EQ(next()[3], 0xFF);
    // Each candidate top is read with command 5. The address is little-endian in bytes 3 and 4.
    for (std::uint32_t top : {0xFFFF, 0x7FFF, 0x3FFF, 0x1FFF, 0xFFF, 0xFFE}) {
        const auto r = next();
        EXPECT_EQ(r[1], 5);
        EXPECT_EQ(r[3] | (r[4] << 8), static_cast<int>(top));
    }
    // The status read (command 4) comes next, then the counts query 0/2/1.
    EXPECT_EQ((std::pair{next()[1], 0}), (std::pair<std::uint8_t, int>{4, 0}));  // status
    const auto counts = next();
    EXPECT_EQ((std::array{counts[1], counts[2], counts[3]}),
              (std::array<std::uint8_t, 3>{0, 2, 1}));
    // 29 blocks of five reads, seven bytes apart.
    for (int read = 0; read < 145; ++read) {
        const auto r = next();
        ASSERT_EQ(r[1], 5);
        const int block = read / 5;
        EXPECT_EQ(r[3] | (r[4] << 8), block * 32 + (read % 5) * 7);
    }
    // No macros: no name reads. 80 default lookups for type-0 buttons, then 16 for the texts.
    for (int lookup = 0; lookup < 96; ++lookup) {
        const auto r = next();
        ASSERT_EQ((std::array{r[1], r[2], r[3]}), (std::array<std::uint8_t, 3>{0, 2, 4}));
        EXPECT_EQ(r[4], lookup % 16);
    }
    // The load must send nothing after the last lookup.
    EXPECT_EQ(i, afterDiscovery.size());
}

TEST(LoadConfiguration, ReadsTheNamesOfUsedMacroSlotsAndCoercesTheirModes) {
    SyncRig rig;
    auto mouse = rig.plug();
    // Slot 3: a block at 0x400 of 40 bytes, mode 9; slot 4: mode byte 77, empty.
    mouse->poke(0x200 + 12, 0x00);
    mouse->poke(0x200 + 13, 0x04);
    mouse->poke(0x200 + 14, 40);
    mouse->poke(0x340 + 3, 9);
    mouse->poke(0x340 + 4, 77);
    mouse->poke(0x400, 0x20);
    const auto name = texts::utf16LeFromUtf8("Reload ✓", 16);
    for (std::size_t k = 0; k < name.size(); ++k) {
        mouse->poke(0x401 + static_cast<std::uint32_t>(k), name[k]);
    }
    const auto model = rig.loaded();
    EXPECT_EQ(model.macroSlots[3].name, "Reload ✓");
    // The entry is 0x401 plus the 0x20 stored at 0x400, which gives 0x421, just past the UTF-16LE
    // name. Mode byte 77 is coerced to 8, and the 40 used bytes come off the free memory.
    EXPECT_EQ(model.macroSlots[3].entry, 0x421u);
    EXPECT_EQ(model.macroSlots[3].type, 9u);
    EXPECT_EQ(model.macroSlots[4].type, 8u);
    EXPECT_EQ(model.freeMemory(), 7166 - 40);
}

TEST(LoadConfiguration, ProbeFindsTheMemorySize) {
    const std::vector<std::pair<int, std::uint32_t>> cases{
        {8, 0x1FFF}, {16, 0x3FFF}, {32, 0x7FFF}, {64, 0xFFFF}};
    // Each size is found on a fresh rig, so markers from one case do not reach the next.
    for (const auto& [kib, top] : cases) {
        SyncRig rig;
        emulator::VirtualMouseConfig config;
        config.memoryKib = kib;
        rig.plug(config);
        EXPECT_EQ(rig.loaded().memoryTop, top) << kib << " KiB";
    }
}

TEST(LoadConfiguration, ProbeWritesTheMarkerOnlyWhenTheTopIsUnmarked) {
    for (const bool marked : {false, true}) {
        SyncRig rig;
        auto mouse = rig.plug();
        // Connects through discovery, then calls the probe alone, without the rest of the load.
        rig.connection.setDevicePath(rig.discovery.FindMouse());
        ASSERT_TRUE(rig.connection.connected());
        if (marked) mouse->poke(0xFFFF, 0x12);
        mouse->traffic().clear();
        rig.sync.ProbeMemoryTop();
        const auto requests = mouse->traffic().requests();
        const auto writes = std::count_if(requests.begin(), requests.end(),
                                          [](const auto& r) { return r[1] == 5 && r[2] == 1; });
        EXPECT_EQ(writes, marked ? 0 : 2);
        // In 8 KiB, 0xFFFF repeats at 0x1FFF. The marker reads back either way, and it is written
        // with two byte writes only when it was missing.
        EXPECT_EQ(mouse->peek(0x1FFF), 0x12);
    }
}

TEST(LoadConfiguration, CountsAboveTheModelsRoomAreCapped) {
    SyncRig rig;
    emulator::VirtualMouseConfig config;
    config.profileCount = 9;
    config.dpiLevelCount = 7;
    rig.plug(config);
    const auto model = rig.loaded();
    // The mouse reports nine profiles and seven levels, but the model keeps at most five and four.
    EXPECT_EQ(model.profileCount, 5);
    EXPECT_EQ(model.dpiLevelCount, 4);
}

TEST(LoadConfiguration, OldFirmwareGoesToTheUpgradeFlowInsteadOfLoading) {
    SyncRig rig;
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 24;
    auto mouse = rig.plug(config);
    int upgrades = 0;
    rig.sync.setFirmwareTooOldHandler([&] { ++upgrades; });
    // Firmware version 24 triggers the handler once. No memory command (5) is sent, and the model
    // keeps its unloaded −1.
    EXPECT_EQ(rig.sync.LoadConfiguration(), LoadOutcome::FirmwareTooOld);
    EXPECT_EQ(upgrades, 1);
    for (const auto& r : mouse->traffic().requests()) EXPECT_NE(r[1], 5) << "memory was read";
    EXPECT_EQ(rig.model.snapshot().currentProfile, -1);
}

TEST(LoadConfiguration, WithoutAMouseOrDuringAnUpgradeTheModelStaysAsItWas) {
    SyncRig rig;
    // Without a plugged mouse, the result is NoMouse. While upgrading, it is Skipped, and in
    // neither case is the model changed or a load reported.
    EXPECT_EQ(rig.sync.LoadConfiguration(), LoadOutcome::NoMouse);
    rig.plug();
    rig.connection.upgrading = true;
    EXPECT_EQ(rig.sync.LoadConfiguration(), LoadOutcome::Skipped);
    EXPECT_EQ(rig.model.snapshot().currentProfile, -1);
    EXPECT_EQ(rig.ui.loads, 0);
}

TEST(LoadConfiguration, KeepsThePcSideChoices) {
    SyncRig rig;
    rig.plug();
    rig.sync.setXyIndependent(true);
    rig.model.update(config::model_change::kApplications,
                     [](auto& m) { m.profiles[1].application.path = "/usr/bin/game"; });
    const auto model = rig.loaded();
    // A reload rereads the mouse but keeps the settings that live only on the PC, such as axis
    // independence and profile applications.
    EXPECT_TRUE(model.xyIndependent);
    EXPECT_EQ(model.profiles[1].application.path, "/usr/bin/game");
}

}  // namespace
}  // namespace tq58n::test
