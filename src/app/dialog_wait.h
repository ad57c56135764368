#pragma once
// A dialog of the front end that an operation waits for on the device thread. While it is open
// the dialog may ask the waiting operation to try a value on the mouse (the lift-off test), since
// only the device thread talks to the mouse. The front end finishes it exactly once, also when it
// closes its dialogs because the program ends.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tq58n::app {

class DialogWait {
public:
    // Any thread: the waiting operation tries `value`.
    void tryValue(int value);
    // Any thread: the dialog closed with a value (OK) or without one (cancelled). Only the first
    // call counts.
    void finish(std::optional<int> result);
    // The device thread: hands every value to try to `onTry` until the dialog finished, then
    // gives its result.
    std::optional<int> wait(const std::function<void(int)>& onTry);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> tries_;
    std::optional<std::optional<int>> result_;
};

}  // namespace tq58n::app
