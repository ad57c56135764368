#pragma once
// Time seam for the short pauses and 1-ms polls of the feature transaction: real sleeps in the
// product, counted and instantaneous in tests.

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace tq58n::device {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int milliseconds) = 0;
    // A pause finer than a millisecond (the virtual mouse's transfer times); by default rounded
    // up to whole milliseconds.
    virtual void sleepFor(std::chrono::microseconds duration) {
        sleepMs(static_cast<int>((duration.count() + 999) / 1000));
    }
};

// Sleeps against deadlines rather than for durations, so that a thread's pauses do not drift:
// a pause that starts right after the previous one ended (within kCatchUp of its deadline)
// counts from that deadline, so the wake-up latency of one sleep is taken from the next one
// instead of adding up over the hundreds of pauses of a load. A pause after real work (longer
// than kCatchUp) counts from the moment it starts.
class SystemSleeper final : public Sleeper {
public:
    static constexpr std::chrono::microseconds kCatchUp{500};

    void sleepMs(int milliseconds) override;
    void sleepFor(std::chrono::microseconds duration) override;

private:
    using Clock = std::chrono::steady_clock;

    std::mutex mutex_;
    std::map<std::thread::id, Clock::time_point> deadlines_;  // each thread's last deadline
};

}  // namespace tq58n::device
