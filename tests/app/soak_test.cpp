// A long random run against the virtual mouse: edits as the main window makes them, presses of
// the mouse's own buttons, and unplugs in the middle of an edit, in a sequence fixed by a seed
// (printed, and taken from TQ58N_SOAK_SEED when set). After each step the session's model must
// match a shadow: a fresh load of a copy of the mouse's memory and live status. Bounded by a
// step count.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "app/session_rig.h"
#include "config/configuration_sync.h"

namespace tq58n::test {
namespace {

using app::DeviceState;
using app::OperationContext;

constexpr int kSteps = 150;

// What the mouse holds, as the model shows it.
struct Shown {
    int profile, level, mask, interval, lift;
    bool angleSnapping;
    std::array<config::DpiLevel, config::layout::kDpiLevelCount> dpi;
    std::array<bool, config::layout::kProfileCount> disabled;
    std::array<std::array<functions::ButtonAssignment, functions::kButtonCount>,
               config::layout::kProfileCount>
        buttons;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const config::ConfigurationModel& model) {
    Shown s{model.currentProfile,
            model.currentDpiLevel,
            model.dpiLevelMask,
            model.reportInterval,
            model.liftOffDistance,
            model.angleSnapping,
            model.dpi,
            {},
            {}};
    for (std::size_t p = 0; p < s.disabled.size(); ++p) {
        s.disabled[p] = model.profiles[p].disabled;
        s.buttons[p] = config::assignmentsOf(model.profiles[p]);
    }
    return s;
}

// The shadow: the same mouse's memory and live status, loaded afresh by a session of its own.
Shown shadowOf(const emulator::VirtualMouse& mouse) {
    SessionRig rig;
    auto copy = rig.plug(mouse.config());
    EXPECT_TRUE(copy->setMemory(mouse.memory()));
    copy->setLive(mouse.live());
    rig.startAndLoad();
    EXPECT_TRUE(rig.session->model().snapshot().loadComplete);
    return shown(rig.session->model().snapshot());
}

unsigned soakSeed() {
    if (const char* given = std::getenv("TQ58N_SOAK_SEED")) return std::stoul(given);
    return std::random_device{}();
}

TEST(Soak, TheModelMatchesTheMouseAfterEveryEditPressAndUnplug) {
    const unsigned seed = soakSeed();
    std::cout << "soak seed " << seed << " (TQ58N_SOAK_SEED=" << seed << " repeats it)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };

    SessionRig rig;
    auto mouse = rig.plug();
    rig.startAndLoad();
    const int profiles = mouse->config().profileCount;
    const int levels = mouse->config().dpiLevelCount;
    // The edits the main window makes, each as one operation.
    const std::vector<std::function<void(config::ConfigurationSync&)>> edits = {
        [&](auto& sync) { sync.clickDpiLevel(pick(levels)); },
        [&](auto& sync) { sync.clickProfile(pick(profiles)); },
        [&](auto& sync) { sync.dragDpi(pick(levels), config::Axis::X, 1 + pick(200)); },
        [&](auto& sync) { sync.dragReportRate(pick(8)); },
        [&](auto& sync) { sync.dragLift(pick(8)); },
        [&](auto& sync) { sync.toggleAngleSnapping(); },
        [&](auto& sync) { sync.toggleProfileEnabled(pick(profiles)); },
        [&](auto& sync) {
            sync.ApplyAssignment(
                pick(profiles), 3 + pick(4),
                {functions::type::kKeyboard, 0, static_cast<std::uint8_t>(4 + pick(26)), 0});
        },
    };

    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int kind = pick(10);
        if (kind < 7) {
            const auto& edit =
                edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))];
            ASSERT_TRUE(rig.session->run([&](OperationContext& context) { edit(context.sync); }));
        } else if (kind < 9) {
            (void)mouse->press(pick(functions::kButtonCount));
        } else {
            // Unplugged in the middle of the next edit; back after the search's delay.
            emulator::Faults faults;
            faults.unplugAfterReports = 1 + pick(12);
            mouse->setFaults(faults);
            const auto& edit =
                edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))];
            ASSERT_TRUE(rig.session->run([&](OperationContext& context) { edit(context.sync); }));
            rig.scheduler.runAll();
            ASSERT_TRUE(rig.session->waitIdle());
            mouse->setFaults({});
            mouse->plug();
            rig.session->requestSearch(device::kSearchRestartDelayMs);
        }
        // Debounced writes and searches, as the clock moves on.
        rig.scheduler.runAll();
        ASSERT_TRUE(rig.session->waitIdle());
        ASSERT_EQ(rig.session->state(), DeviceState::Connected);
        ASSERT_TRUE(rig.session->model().snapshot().loadComplete);
        ASSERT_TRUE(shown(rig.session->model().snapshot()) == shadowOf(*mouse));
    }
}

}  // namespace
}  // namespace tq58n::test
