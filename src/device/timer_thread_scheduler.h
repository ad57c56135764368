#pragma once
// Timers on the real clock, served by one timer thread of their own; handlers run on that
// thread, one at a time, in order of their due time.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "device/scheduler.h"

namespace tq58n::device {

class TimerThreadScheduler final : public Scheduler {
public:
    TimerThreadScheduler();
    // Drops the pending timers and joins the thread (waiting for a handler that runs).
    ~TimerThreadScheduler() override;
    TimerThreadScheduler(const TimerThreadScheduler&) = delete;
    TimerThreadScheduler& operator=(const TimerThreadScheduler&) = delete;

    void restart(int timerId, int delayMs, std::function<void()> handler) override;
    // Waits for the timer's handler when it runs on the timer thread at that moment.
    void cancel(int timerId) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        std::function<void()> handler;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, Pending> pending_;
    int running_ = -1;  // the timer whose handler runs now
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace tq58n::device
