#include "device/timer_thread_scheduler.h"

namespace tq58n::device {

TimerThreadScheduler::TimerThreadScheduler() : thread_([this] { run(); }) {}

TimerThreadScheduler::~TimerThreadScheduler() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void TimerThreadScheduler::restart(int timerId, int delayMs, std::function<void()> handler) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        pending_[timerId] =
            Pending{Clock::now() + std::chrono::milliseconds(delayMs), std::move(handler)};
    }
    wake_.notify_all();
}

void TimerThreadScheduler::cancel(int timerId) {
    std::unique_lock lock(mutex_);
    pending_.erase(timerId);
    if (std::this_thread::get_id() == thread_.get_id()) return;
    wake_.wait(lock, [&] { return running_ != timerId; });
}

void TimerThreadScheduler::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = pending_.begin();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->second.due < next->second.due) next = it;
        }
        if (next->second.due > Clock::now()) {
            // A copy: while this thread waits, the timer may be cancelled and its entry freed.
            const auto due = next->second.due;
            wake_.wait_until(lock, due);
            continue;  // the timers may have changed meanwhile
        }
        const int id = next->first;
        auto handler = std::move(next->second.handler);
        pending_.erase(next);  // one-shot: gone before its handler runs, which may restart it
        running_ = id;
        lock.unlock();
        handler();
        lock.lock();
        running_ = -1;
        wake_.notify_all();  // a cancel may wait for this handler
    }
}

}  // namespace tq58n::device
