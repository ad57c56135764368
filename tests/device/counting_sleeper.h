#pragma once
// A Sleeper that does not sleep: it records every pause so tests can assert the polling and
// pause pattern. Optionally yields, to let other test threads run in between.

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "device/sleeper.h"

namespace tq58n::device::testing {

class CountingSleeper final : public Sleeper {
public:
    explicit CountingSleeper(bool yieldOnSleep = false) : yield_(yieldOnSleep) {}

    void sleepMs(int milliseconds) override {
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(milliseconds);
        }
        if (yield_) std::this_thread::yield();
    }

    std::vector<int> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

    int count(int milliseconds) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(sleeps_.begin(), sleeps_.end(), milliseconds));
    }

    void clear() {
        std::lock_guard lock(mutex_);
        sleeps_.clear();
    }

private:
    bool yield_;
    mutable std::mutex mutex_;
    std::vector<int> sleeps_;
};

}  // namespace tq58n::device::testing
