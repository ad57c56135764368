/*
 * Wraps a device::Scheduler so that a due timer posts its handler through post_ instead of running
 * it. A per-timer generation number, raised by restart, cancel and close under mutex_, lets a
 * posted run that has been overtaken drop itself. The run checks its generation through current on
 * the thread it was posted to.
 */
#include "app/posting_scheduler.h"

#include <vector>

namespace tq58n::app {

void PostingScheduler::restart(int timerId, int delayMs, std::function<void()> handler) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        // Each restart takes a fresh generation. A run already posted for an earlier one then
        // fails the check in current and does nothing.
        generation = ++generation_[timerId];
    }
    timers_.restart(timerId, delayMs,
                    [this, timerId, generation, handler = std::move(handler)]() mutable {
                        post_([this, timerId, generation, handler = std::move(handler)] {
                            // The check happens when the posted run starts, not when the timer
                            // fires, because a cancel or restart can arrive between the post and
                            // the run.
                            if (current(timerId, generation)) handler();
                        });
                    });
}

void PostingScheduler::cancel(int timerId) {
    {
        std::lock_guard lock(mutex_);
        ++generation_[timerId];
    }
    timers_.cancel(timerId);
}

void PostingScheduler::close() {
    std::vector<int> ids;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Bumping every known generation makes any run already posted stale.
        for (auto& [id, generation] : generation_) {
            ++generation;
            ids.push_back(id);
        }
    }
    for (const int id : ids) timers_.cancel(id);
}

bool PostingScheduler::current(int timerId, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    return !closed_ && generation_[timerId] == generation;
}

}  // namespace tq58n::app
