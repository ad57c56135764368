/*
 * ManualScheduler keeps one pending entry per timer id, each due at a time on its own clock
 * `now_`. `advance` and `runAll` repeatedly take the earliest due handler under the mutex, then
 * run it with the lock released, so a handler can restart or cancel timers without deadlocking.
 */
#include "device/scheduler.h"

#include <limits>

namespace tq58n::device {

void ManualScheduler::restart(int timerId, int delayMs, std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    pending_[timerId] = Pending{now_ + delayMs, std::move(handler)};
}

void ManualScheduler::cancel(int timerId) {
    std::lock_guard lock(mutex_);
    pending_.erase(timerId);
}

std::optional<std::function<void()>> ManualScheduler::takeNextDue(long long until) {
    std::lock_guard lock(mutex_);
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second.due <= until &&
            (next == pending_.end() || it->second.due < next->second.due)) {
            next = it;
        }
    }
    if (next == pending_.end()) return std::nullopt;
    // The clock is moved to the handler's due time, so a timer the handler restarts counts its
    // delay from there.
    if (next->second.due > now_) now_ = next->second.due;
    auto handler = std::move(next->second.handler);
    pending_.erase(next);  // one-shot: gone before its handler runs, which may restart it
    return handler;
}

void ManualScheduler::advance(int milliseconds) {
    long long until;
    {
        std::lock_guard lock(mutex_);
        until = now_ + milliseconds;
    }
    while (auto handler = takeNextDue(until)) (*handler)();
    // The clock ends at `until` even when no timer came due.
    std::lock_guard lock(mutex_);
    now_ = until;
}

void ManualScheduler::runAll() {
    while (auto handler = takeNextDue(std::numeric_limits<long long>::max())) (*handler)();
}

}  // namespace tq58n::device
