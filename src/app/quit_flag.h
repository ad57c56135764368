#pragma once
// Set once quitting has begun; every worker of the shell tests it after each wake-up and ends.

#include <atomic>

namespace tq58n::app {

class QuitFlag {
public:
    // True for the call that started quitting, false when it had begun already.
    bool set() { return !quit_.exchange(true); }
    bool isSet() const { return quit_.load(); }

private:
    std::atomic<bool> quit_{false};
};

}  // namespace tq58n::app
