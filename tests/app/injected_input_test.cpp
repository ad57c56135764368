// Tilt scrolling and the virtual touch over a recording injector.

#include "app/injected_input.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>

namespace tq58n::app {
namespace {

// Called from the workers' threads and the test's; every record is taken under the lock.
class RecordingInjector final : public platform::InputInjector {
public:
    // Each override records its event as text under the lock and reports success.
    bool scrollHorizontally(int detents) override {
        return record("scroll " + std::to_string(detents));
    }
    bool nudgePointer(int dx, int dy) override {
        return record("nudge " + std::to_string(dx) + " " + std::to_string(dy));
    }
    bool touchDown(platform::DesktopPoint at, platform::DesktopSize) override {
        return record("down " + point(at));
    }
    bool touchMove(platform::DesktopPoint at, platform::DesktopSize) override {
        return record("move " + point(at));
    }
    bool touchUp() override { return record("up"); }

    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Waits (at most a few seconds, only as a guard) until `count` events were recorded.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // Returns false if the count isn't reached within the guard time.
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return events_.size() >= count; });
    }

private:
    static std::string point(platform::DesktopPoint at) {
        return std::to_string(at.x) + "," + std::to_string(at.y);
    }
    bool record(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // Notifies while still holding the lock, so a `waitFor` that is waiting sees the new size.
        changed_.notify_all();
        return true;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

// The pointer walks one pixel right per look.
class WalkingPointer final : public PointerTracker {
public:
    std::optional<platform::DesktopPoint> position() override {
        // Returns the current X and then adds one: 10, 11, 12 and so on.
        return platform::DesktopPoint{x_++, 50};
    }
    platform::DesktopSize desktopSize() override { return {1920, 1080}; }

private:
    int x_ = 10;
};

// Runs an action at a given sleep, so a gesture can be scripted without real time.
class ScriptedSleeper final : public device::Sleeper {
public:
    void sleepMs(int ms) override {
        sleeps.push_back(ms);
        // Keys count sleeps from 1. The action for key N runs inside the Nth sleep, after that
        // sleep has been logged.
        if (auto found = at.find(sleeps.size()); found != at.end()) found->second();
    }
    std::vector<int> sleeps;
    std::map<std::size_t, std::function<void()>> at;
};

// Builds a 12-byte report with bytes 0 and 1 set to 11, the touch state in byte 2 and the tilt in
// byte 9 as a signed byte, so -1 is stored as 255.
std::vector<std::uint8_t> tiltTouch(int touch, int tilt) {
    std::vector<std::uint8_t> report(12, 0);
    report[0] = 11;
    report[1] = 11;
    report[2] = static_cast<std::uint8_t>(touch);
    report[9] = static_cast<std::uint8_t>(static_cast<std::int8_t>(tilt));
    return report;
}

class InjectedInputTest : public ::testing::Test {
protected:
    RecordingInjector injector;
    WalkingPointer pointer;
    ScriptedSleeper sleeper;
    QuitFlag quit;
    InjectedInput input{injector, pointer, sleeper, quit};
};

TEST_F(InjectedInputTest, TiltsAccumulateUntilDelivered) {
    input.OnTiltTouchNotification(tiltTouch(0, 1));
    input.OnTiltTouchNotification(tiltTouch(0, 2));
    input.OnTiltTouchNotification(tiltTouch(0, 0));
    input.OnTiltTouchNotification(tiltTouch(0, -1));
    // 1 + 2 + 0 - 1 = 2: zero adds nothing and negatives subtract.
    EXPECT_EQ(input.pendingTilt(), 2);
    EXPECT_TRUE(input.deliverTilt());
    // Delivering empties the total, so a second call with nothing pending sends nothing and
    // returns false.
    EXPECT_FALSE(input.deliverTilt());
    input.OnTiltTouchNotification(tiltTouch(0, -128));
    EXPECT_TRUE(input.deliverTilt());
    // -128, the smallest signed byte, arrives with its sign intact.
    EXPECT_EQ(injector.events(), (std::vector<std::string>{"scroll 2", "scroll -128"}));
}

TEST_F(InjectedInputTest, ReportsThatAreNotTiltOrTooShortAreIgnored) {
    auto other = tiltTouch(1, 5);
    other[1] = 12;
    // Byte 1 set to 12 marks a different report, so neither the tilt nor the touch is taken.
    input.OnTiltTouchNotification(other);
    input.OnTiltTouchNotification(std::vector<std::uint8_t>{11, 11, 1, 0, 0});  // no byte 9
    // An over-long report is dropped as well, even though its bytes 1, 2 and 9 are set.
    input.OnTiltTouchNotification(std::vector<std::uint8_t>(1000, 11));
    EXPECT_EQ(input.pendingTilt(), 0);
    EXPECT_FALSE(input.touchHeld());
}

TEST_F(InjectedInputTest, TouchFollowsThePointerUntilReleased) {
    // Touch byte 1 holds the touch before any gesture runs.
    input.OnTiltTouchNotification(tiltTouch(1, 0));
    ASSERT_TRUE(input.touchHeld());
    // Released during the third step that follows the pointer.
    sleeper.at[4] = [&] { input.OnTiltTouchNotification(tiltTouch(0, 0)); };
    input.touchGesture();
    EXPECT_EQ(injector.events(), (std::vector<std::string>{"down 10,50", "move 11,50", "move 12,50",
                                                           "move 13,50", "up"}));
    // The gesture takes five steps of kTouchStepMs each. The first pointer look is used for the
    // down, and the next three for the moves.
    EXPECT_EQ(sleeper.sleeps, std::vector<int>(5, kTouchStepMs));

    // A gesture that starts after the release does nothing.
    input.touchGesture();
    EXPECT_EQ(injector.events().size(), 5u);
}

TEST_F(InjectedInputTest, AccelerationAndNudge) {
    struct Control final : platform::AccelerationControl {
        // Counts calls and always answers "switched off".
        platform::AccelerationOutcome switchAccelerationOff() override {
            ++calls;
            return {true, "off"};
        }
        int calls = 0;
    } control;
    struct Ui final : config::UiEvents {
        void modelChanged(std::uint64_t revision, unsigned changes) override {
            // Counts only notices with revision 0 and exactly the shell-settings change.
            redraws += revision == 0 && changes == config::model_change::kShellSettings ? 1 : 0;
        }
        int redraws = 0;
    } ui;
    EXPECT_TRUE(ApplyAccelerationOff(control, ui).switchedOff);
    EXPECT_EQ(control.calls, 1);
    EXPECT_EQ(ui.redraws, 1);
    liftOffTestNudge(injector);
    // The test nudge is a single move of 120 pixels to the left.
    EXPECT_EQ(injector.events(), std::vector<std::string>{"nudge -120 0"});
}

TEST_F(InjectedInputTest, WorkersServeNotificationsAndEndOnQuit) {
    // Each worker blocks on its own thread until notifications come.
    std::thread tilt([&] { input.runTiltWorker(); });
    std::thread touch([&] { input.runTouchWorker(); });

    input.OnTiltTouchNotification(tiltTouch(0, 3));
    ASSERT_TRUE(injector.waitFor(1));
    // A press: the touch worker starts a gesture; the release ends it.
    input.OnTiltTouchNotification(tiltTouch(1, 0));
    // The second event is the down that begins the gesture. The release follows only after it, so
    // the gesture is sure to have started.
    ASSERT_TRUE(injector.waitFor(2));
    input.OnTiltTouchNotification(tiltTouch(0, 0));
    quit.set();
    // wake() lets both blocked workers see the quit flag, so the joins return.
    input.wake();
    tilt.join();
    touch.join();

    const auto events = injector.events();
    EXPECT_EQ(events.front(), "scroll 3");
    EXPECT_EQ(events[1].substr(0, 5), "down ");
    // The gesture ended with its up before the touch worker stopped.
    EXPECT_EQ(events.back(), "up");
}

}  // namespace
}  // namespace tq58n::app
