#pragma once
// Timers whose handlers do not run on the timer's thread: when a timer comes due its handler is
// posted (to the device thread) and runs there. Restarting or cancelling a timer also stops a
// run that was posted but has not started, so a restart still replaces the pending run.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "device/scheduler.h"

namespace tq58n::app {

class PostingScheduler final : public device::Scheduler {
public:
    using Post = std::function<void(std::function<void()>)>;
    PostingScheduler(device::Scheduler& timers, Post post)
        : timers_(timers), post_(std::move(post)) {}

    void restart(int timerId, int delayMs, std::function<void()> handler) override;
    void cancel(int timerId) override;
    // Cancels every timer set through this scheduler and takes no new ones (the owner's end).
    void close();

private:
    bool current(int timerId, std::uint64_t generation);

    device::Scheduler& timers_;
    Post post_;
    std::mutex mutex_;
    std::map<int, std::uint64_t> generation_;
    bool closed_ = false;
};

}  // namespace tq58n::app
