/*
 * Hands tried values and the final result from the front end to the device thread under one mutex.
 * tryValue and finish queue or set a value and notify; wait drains the tries before it looks at
 * the result.
 */
#include "app/dialog_wait.h"

namespace tq58n::app {

void DialogWait::tryValue(int value) {
    {
        std::lock_guard lock(mutex_);
        if (result_) return;
        tries_.push_back(value);
    }
    changed_.notify_all();
}

void DialogWait::finish(std::optional<int> result) {
    {
        std::lock_guard lock(mutex_);
        if (result_) return;
        result_ = result;
    }
    changed_.notify_all();
}

std::optional<int> DialogWait::wait(const std::function<void(int)>& onTry) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return result_ || !tries_.empty(); });
        // Values tried before the dialog closed still reach the mouse, in order.
        while (!tries_.empty()) {
            const int value = tries_.front();
            tries_.pop_front();
            // Unlocked around onTry, so the front end can queue more tries or finish while the
            // mouse is written.
            lock.unlock();
            onTry(value);
            lock.lock();
        }
        if (result_) return *result_;
    }
}

}  // namespace tq58n::app
