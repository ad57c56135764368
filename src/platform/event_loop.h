#pragma once
// What a small event loop without a toolkit needs: a descriptor another thread makes readable
// to wake the loop, SIGINT and SIGTERM as a readable descriptor, and the wait itself.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tq58n::platform {

// Readable after signal() until clear(); any thread may signal.
class WakeEvent {
public:
    virtual ~WakeEvent() = default;
    virtual int fd() const = 0;
    virtual void signal() = 0;
    virtual void clear() = 0;
};

// Null, with the reason in error, when none can be had.
[[nodiscard]] std::unique_ptr<WakeEvent> makeWakeEvent(std::string& error);

// SIGINT and SIGTERM, readable once either arrived. Blocks both in the calling thread: make it
// before any other thread starts, so that every thread inherits the mask and the signals only
// ever arrive here.
class StopSignals {
public:
    virtual ~StopSignals() = default;
    virtual int fd() const = 0;
};

[[nodiscard]] std::unique_ptr<StopSignals> makeStopSignals(std::string& error);

// Waits until one of fds is readable and gives its index; nothing when waiting failed.
// Negative entries are never readable.
[[nodiscard]] std::optional<std::size_t> waitReadable(std::span<const int> fds);

}  // namespace tq58n::platform
