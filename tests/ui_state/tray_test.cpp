// Clicks on the tray icon: when the menu opens and when the window shows instead.

#include <gtest/gtest.h>

#include "ui/state/tray_clicks.h"

namespace tq58n::ui {
namespace {

// One step of a click sequence: an event, or time passing.
struct Step {
    std::optional<TrayEvent> event;
    int waitMs = 0;
};
// An up step feeds one event and lets no time pass; wait steps pass time with no event.
Step up(TrayEvent event) {
    return {event, 0};
}
Step wait(int ms) {
    return {std::nullopt, ms};
}

constexpr auto kLeft = TrayEvent::LeftButtonUp;
constexpr auto kRight = TrayEvent::RightButtonUp;
constexpr auto kDouble = TrayEvent::LeftDoubleClick;

class Tray : public ::testing::Test {
protected:
    int elapsed = 0;
    std::vector<int> menusAt;  // elapsed time of each opened menu
    int shows = 0;
    device::ManualScheduler scheduler;
    // The callback stamps each opened menu with the elapsed time, and the scheduler is what fires
    // the delayed menu.
    TrayClicks clicks{scheduler, [this] { menusAt.push_back(elapsed); }};

    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.event) {
                // The comparison adds 1 for each event answered with ShowMainWindow and 0
                // otherwise.
                shows += clicks.onEvent(*step.event) == TrayAction::ShowMainWindow;
            }
            // Advancing one millisecond at a time keeps elapsed equal to scheduler time, so
            // menusAt records the exact millisecond a menu fired.
            for (int ms = 0; ms < step.waitMs; ++ms) {
                ++elapsed;
                scheduler.advance(1);
            }
        }
    }
};

TEST_F(Tray, MenusOpenAfterTheirDelayAndDoubleClicksShowTheWindow) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> menusAt;
        int shows;
    } cases[] = {
        {"left click", {up(kLeft), wait(1000)}, {500}, 0},
        {"right click", {up(kRight), wait(1000)}, {10}, 0},
        {"double click",
         {up(kLeft), wait(200), up(kDouble), wait(50), up(kLeft), wait(2000)},
         {},
         1},
        {"a click after a double click",
         {up(kDouble), up(kLeft), wait(1000), up(kLeft), wait(1000)},
         {1500},
         1},
        {"a second left click restarts the delay",
         {up(kLeft), wait(300), up(kLeft), wait(1000)},
         {800},
         0},
        {"a right click cuts a left click's wait",
         {up(kLeft), wait(100), up(kRight), wait(1000)},
         {110},
         0},
    };
    // One TrayClicks object serves every case, so the fixture's counters are reset by hand, and
    // armed() must be true after each case so the next one starts from the same state.
    for (const auto& c : cases) {
        elapsed = 0;
        menusAt.clear();
        shows = 0;
        run(c.steps);
        EXPECT_EQ(menusAt, c.menusAt) << c.name;
        EXPECT_EQ(shows, c.shows) << c.name;
        EXPECT_TRUE(clicks.armed()) << c.name;
    }
}

// The Trigger at 0 opens nothing at once, and the DoubleClick at 100 shows the window with no menu
// by 1100. The Context at 1100 then yields exactly one menu, stamped 1110.
TEST_F(Tray, TheToolkitsDoubleClickAlsoStandsForItsRelease) {
    EXPECT_EQ(clicks.onActivated(TrayActivation::Trigger), TrayAction::None);
    run({wait(100)});
    EXPECT_EQ(clicks.onActivated(TrayActivation::DoubleClick), TrayAction::ShowMainWindow);
    run({wait(1000)});
    EXPECT_TRUE(menusAt.empty());
    clicks.onActivated(TrayActivation::Context);
    clicks.onActivated(TrayActivation::MiddleClick);
    run({wait(100)});
    EXPECT_EQ(menusAt, std::vector{1110});
}

}  // namespace
}  // namespace tq58n::ui
