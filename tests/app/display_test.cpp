// The on-screen display: notifications, the countdown and the fades.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "app/display_worker.h"

namespace tq58n::app {
namespace {

// A status notification: level, X, Y, profile, flags of byte 6, the page value of bytes 7-8.
std::vector<std::uint8_t> status(int level, int x, int y, int profile, int flags = 0,
                                 int value = 0) {
    // Bytes in order: 0, the value 12, level, X, Y, profile, the flags byte, the page value low
    // byte then high byte, two zeros and 3; the last byte is filled in below.
    std::vector<std::uint8_t> report = {0,
                                        12,
                                        static_cast<std::uint8_t>(level),
                                        static_cast<std::uint8_t>(x),
                                        static_cast<std::uint8_t>(y),
                                        static_cast<std::uint8_t>(profile),
                                        static_cast<std::uint8_t>(flags),
                                        static_cast<std::uint8_t>(value),
                                        static_cast<std::uint8_t>(value >> 8),
                                        0,
                                        0,
                                        3,
                                        0};
    // XORs bytes 1 to 11 into the last byte, leaving out byte 0 and the check byte itself. For
    // status(2, 60, 60, 0) that is 12^2^60^60^3 = 13.
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i + 1 < report.size(); ++i) sum ^= report[i];
    report.back() = sum;
    return report;
}

// Keeps every rendered frame and counts show and hide calls, so tests can check each alpha step
// and how often the panel appeared.
class RecordingSurface final : public DisplaySurface {
public:
    void render(const DisplayFrame& frame) override { frames.push_back(frame); }
    bool visible() const override { return shown; }
    void show() override {
        shown = true;
        ++shows;
    }
    void hide() override {
        shown = false;
        ++hides;
    }
    std::vector<DisplayFrame> frames;
    bool shown = false;
    int shows = 0, hides = 0;
};

// Returns at once and only logs the requested durations, so ticks cost no real time and idle ticks
// can be told from busy ones by their length.
class CountingSleeper final : public device::Sleeper {
public:
    void sleepMs(int ms) override { sleeps.push_back(ms); }
    std::vector<int> sleeps;
};

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        state.setStepCount(200);
        state.setShown(0, 0);
    }
    // Ticks until the panel is hidden again; gives the number of ticks.
    int tickUntilHidden(int limit = 1000) {
        // Counts the tick that hid the panel, so a full cycle gives 92. It gives -1 if the panel
        // is still up after `limit` ticks. A panel that was never shown gives 1.
        for (int ticks = 1; ticks <= limit; ++ticks) {
            worker.tick();
            if (!surface.shown) return ticks;
        }
        return -1;
    }
    DisplayState state;
    RecordingSurface surface;
    CountingSleeper sleeper;
    QuitFlag quit;
    // Declared after the objects it refers to, because members are built in declaration order.
    DisplayWorker worker{state, surface, sleeper, quit};
};

TEST_F(Display, FadesInHoldsAndFadesOut) {
    state.OnStatusNotification(status(2, 60, 60, 0));
    EXPECT_EQ(state.countdown(), kDisplayTicks);
    const int ticks = tickUntilHidden();
    EXPECT_EQ(surface.shows, 1);
    EXPECT_EQ(surface.hides, 1);
    // 80 counting ticks, 11 fading (alpha 255 down to 0 by 25), and the one that hides.
    EXPECT_EQ(ticks, 80 + 11 + 1);
    ASSERT_FALSE(surface.frames.empty());
    // Fading in, alpha rises by 25 from 0, so frame 10 is 250 and frame 11 is capped at 255.
    // Fading out, it falls by 25 to 5 in the last frame drawn before the hide.
    EXPECT_EQ(surface.frames[0].alpha, 0);
    EXPECT_EQ(surface.frames[1].alpha, 25);
    EXPECT_EQ(surface.frames[10].alpha, 250);
    EXPECT_EQ(surface.frames[11].alpha, 255);
    EXPECT_EQ(surface.frames.back().alpha, 5);
    // Only the level differs from the shown (0, 0), so the DPI part is on and the profile part is
    // off.
    EXPECT_TRUE(surface.frames[0].showsDpi());
    EXPECT_FALSE(surface.frames[0].showsProfile());
    EXPECT_EQ(surface.frames[0].level, 2);
    EXPECT_EQ(state.frame().flags, 0u);  // cleared when hidden

    // Idle ticks sleep longer and draw nothing.
    const auto drawn = surface.frames.size();
    // Cleared so that only the following idle tick's sleep is compared.
    sleeper.sleeps.clear();
    worker.tick();
    EXPECT_EQ(sleeper.sleeps, std::vector<int>{kIdleTickMs});
    EXPECT_EQ(surface.frames.size(), drawn);
}

TEST_F(Display, EveryNotificationRestartsTheCountdown) {
    state.OnStatusNotification(status(1, 40, 40, 0));
    for (int i = 0; i < 50; ++i) worker.tick();
    // 50 of the 80 counting ticks have passed.
    EXPECT_EQ(state.countdown(), 30);
    state.OnStatusNotification(status(2, 60, 60, 0));
    // The second notification sets the countdown back to the full 80, whatever was left.
    EXPECT_EQ(state.countdown(), 80);
    EXPECT_EQ(tickUntilHidden(), 80 + 11 + 1);
}

TEST_F(Display, ProfileLevelAndScrollModeFlags) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> report;
        unsigned flags;
        int level;
        int height;
    };
    // Levels 5 and 7 are capped at 4, and a set bit 3 reads as level 0. Flag 0x80 in byte 6 sets
    // scroll mode and raises the panel height from 50 to 80. With profile 5 the whole report is
    // dropped, the level included.
    const Case cases[] = {
        {"profile change", status(0, 20, 20, 3), display_flag::kProfile, 0, 50},
        {"level 5 shows as 4", status(5, 20, 20, 0), display_flag::kLevel, 4, 50},
        {"level 7 shows as 4", status(7, 20, 20, 0), display_flag::kLevel, 4, 50},
        {"bits above the level are ignored", status(0x08, 20, 20, 0), 0, 0, 50},
        {"scroll mode", status(0, 20, 20, 0, 0x80), display_flag::kScrollMode, 0, 80},
        {"a profile the mouse cannot have is ignored", status(2, 20, 20, 5), 0, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state shown as (0, 0), so each case's flags come only from its own report.
        DisplayState fresh;
        fresh.setShown(0, 0);
        fresh.OnStatusNotification(c.report);
        const auto frame = fresh.frame();
        EXPECT_EQ(frame.flags, c.flags);
        EXPECT_EQ(frame.level, c.level);
        EXPECT_EQ(frame.dpiPanelHeight(), c.height);
    }
    EXPECT_EQ(DisplayFrame::barLength(100, 200), 60);
    // A second argument of zero gives a bar of 0.
    EXPECT_EQ(DisplayFrame::barLength(100, 0), 0);
}

TEST_F(Display, SameLevelAndProfileShowsThePanelAgainWithItsFlags) {
    state.OnStatusNotification(status(1, 40, 40, 0));
    for (int i = 0; i < 5; ++i) worker.tick();
    state.OnStatusNotification(status(1, 40, 40, 0));
    // The panel is still up five ticks in, so the level flag raised by the first notification
    // stays set.
    EXPECT_EQ(state.frame().flags, display_flag::kLevel);
    EXPECT_EQ(state.countdown(), 80);
    tickUntilHidden();

    // After a full fade-out the flags are clear: the panel comes up empty but still cycles.
    state.OnStatusNotification(status(1, 40, 40, 0));
    EXPECT_EQ(state.frame().flags, 0u);
    // Even with nothing flagged, the panel runs a full 80 + 11 + 1 ticks.
    EXPECT_EQ(tickUntilHidden(), 92);
}

TEST_F(Display, OsdOffShowsNothingAndLetsAShowingPanelFinish) {
    state.setEnabled(false);
    state.OnStatusNotification(status(3, 80, 80, 2, 0x80));
    // While switched off, a notification starts no countdown, so the panel is never shown or
    // drawn.
    EXPECT_EQ(state.countdown(), 0);
    for (int i = 0; i < 20; ++i) worker.tick();
    EXPECT_EQ(surface.shows, 0);
    EXPECT_TRUE(surface.frames.empty());

    state.setEnabled(true);
    state.OnStatusNotification(status(1, 40, 40, 1));
    for (int i = 0; i < 10; ++i) worker.tick();
    state.setEnabled(false);
    // Switching off after 10 ticks doesn't cut the panel short: the remaining 70 counting ticks
    // run, then the fade and the hide.
    EXPECT_EQ(tickUntilHidden(), 70 + 11 + 1);
}

TEST_F(Display, PageValueAndShortReports) {
    // The first report returns the new page value. The identical second one returns nullopt
    // because the value is unchanged.
    EXPECT_EQ(state.OnStatusNotification(status(0, 20, 20, 0, 0, 0x1234)), 0x1234);
    EXPECT_EQ(state.OnStatusNotification(status(0, 20, 20, 0, 0, 0x1234)), std::nullopt);
    EXPECT_EQ(state.pageValue(), 0x1234);
    const std::vector<std::uint8_t> shortReport = {0, 12, 1, 2, 3};
    // A five-byte report is ignored, so the frame keeps X = 20 from the earlier report.
    EXPECT_EQ(state.OnStatusNotification(shortReport), std::nullopt);
    EXPECT_EQ(state.frame().x, 20);
}

TEST_F(Display, DueOnlyWhileSomethingIsShownOrChanging) {
    struct Case {
        const char* what;
        std::function<void(DisplayState&)> make;
        bool windowVisible;
        bool due;
    };
    // due() takes whether the window is visible. A hidden, idle panel and changes to settings
    // alone are not due.
    const Case cases[] = {
        {"idle and hidden", [](DisplayState&) {}, false, false},
        {"a panel left shown", [](DisplayState&) {}, true, true},
        {"a notification", [](DisplayState& s) { s.OnStatusNotification(status(1, 40, 40, 0)); },
         false, true},
        {"a notification while switched off (drawn once)",
         [](DisplayState& s) {
             s.setEnabled(false);
             s.OnStatusNotification(status(1, 40, 40, 0));
         },
         false, true},
        {"settings only",
         [](DisplayState& s) {
             s.setStepCount(100);
             s.setShown(2, 1);
         },
         false, false},
    };
    for (const Case& c : cases) {
        DisplayState fresh;
        c.make(fresh);
        EXPECT_EQ(fresh.due(c.windowVisible), c.due) << c.what;
    }
}

// Records the worker's sleeps from its own thread; tells when the panel was hidden.
class ThreadSurface final : public DisplaySurface {
public:
    void render(const DisplayFrame&) override {}
    bool visible() const override { return shown_; }
    void show() override { shown_ = true; }
    // `shown_` is atomic and is set outside the lock. The hide count is raised under the mutex, so
    // `waitForHides` can't miss the notify.
    void hide() override {
        shown_ = false;
        std::lock_guard lock(mutex_);
        ++hides_;
        hidden_.notify_all();
    }
    void waitForHides(int count) {
        std::unique_lock lock(mutex_);
        // Blocks until at least `count` hides have happened, with no timeout.
        hidden_.wait(lock, [&] { return hides_ >= count; });
    }

private:
    std::atomic<bool> shown_{false};
    std::mutex mutex_;
    std::condition_variable hidden_;
    int hides_ = 0;
};

class ThreadSleeper final : public device::Sleeper {
public:
    // The worker thread writes here while the test thread reads through `sleeps()`, so both go
    // through the mutex.
    void sleepMs(int ms) override {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(ms);
    }
    std::vector<int> sleeps() {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    std::mutex mutex_;
    std::vector<int> sleeps_;
};

TEST(DisplayWorkerThread, WaitsForNotificationsInsteadOfTickingWhileIdle) {
    DisplayState state;
    state.setShown(0, 0);
    ThreadSurface surface;
    ThreadSleeper sleeper;  // instant: a worker that ticked while idle would spin on
    QuitFlag quit;
    // The worker runs on its own thread, and the test only talks to it through the state and the
    // quit flag.
    std::thread thread([&] { DisplayWorker(state, surface, sleeper, quit).run(); });
    for (int shown = 1; shown <= 2; ++shown) {
        // Each panel is waited out before the next notification, so the two don't overlap and each
        // runs a full cycle.
        state.OnStatusNotification(status(shown, 40, 40, 0));
        surface.waitForHides(shown);
    }
    quit.set();
    // Setting quit alone isn't enough for a worker blocked waiting for notifications. wake() lets
    // it see the flag and return.
    state.wake();
    thread.join();
    const std::vector<int> sleeps = sleeper.sleeps();
    // Two panels of 92 ticks each, every one a busy tick: none was spent idle.
    EXPECT_EQ(sleeps.size(), 2u * (80 + 11 + 1));
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), kIdleTickMs), 0);
}

TEST_F(Display, WorkerEndsWhenQuitting) {
    // With quit already set, run() returns without ticking, so nothing sleeps.
    quit.set();
    worker.run();
    EXPECT_TRUE(sleeper.sleeps.empty());
}

}  // namespace
}  // namespace tq58n::app
