#pragma once
// Time seam for the one-shot timers of the main window (connection search, debounced writes).
// Restarting a timer replaces its pending run. Every implementation may be called from any
// thread. Handlers run on the scheduler's own thread (TimerThreadScheduler) or on the thread
// that moves the clock (ManualScheduler); a mouse session wraps them so that they post their
// work to its device thread. Tests and tq58nctl use ManualScheduler, so nothing waits for real
// time.

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace tq58n::device {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void restart(int timerId, int delayMs, std::function<void()> handler) = 0;
    // After cancel returns, the timer's pending run is gone and its handler is not running
    // (unless cancel is called from inside that handler).
    virtual void cancel(int timerId) = 0;
};

// Timers on a clock that moves only when told to.
class ManualScheduler final : public Scheduler {
public:
    void restart(int timerId, int delayMs, std::function<void()> handler) override;
    void cancel(int timerId) override;

    // Moves the clock on and runs the timers that come due, in order of their due time.
    void advance(int milliseconds);
    // Runs every pending timer now, as if the user had stopped long enough for all of them.
    void runAll();

private:
    struct Pending {
        long long due;
        std::function<void()> handler;
    };
    std::optional<std::function<void()>> takeNextDue(long long until);

    mutable std::mutex mutex_;
    long long now_ = 0;
    std::map<int, Pending> pending_;
};

}  // namespace tq58n::device
