#include "device/sleeper.h"

namespace tq58n::device {

namespace {

// Threads come and go (a served virtual mouse has one per client); deadlines long past are
// of no use to anybody and are dropped once this many are kept.
constexpr std::size_t kKeptDeadlines = 16;

}  // namespace

void SystemSleeper::sleepMs(int milliseconds) {
    sleepFor(std::chrono::milliseconds(milliseconds));
}

void SystemSleeper::sleepFor(std::chrono::microseconds duration) {
    if (duration.count() < 0) duration = {};
    const Clock::time_point now = Clock::now();
    Clock::time_point deadline;
    {
        std::lock_guard lock(mutex_);
        if (deadlines_.size() >= kKeptDeadlines) {
            std::erase_if(deadlines_,
                          [&](const auto& entry) { return now - entry.second > kCatchUp; });
        }
        auto [entry, added] = deadlines_.try_emplace(std::this_thread::get_id(), now);
        const bool caughtUp = !added && now >= entry->second && now - entry->second <= kCatchUp;
        deadline = (caughtUp ? entry->second : now) + duration;
        entry->second = deadline;
    }
    std::this_thread::sleep_until(deadline);
}

}  // namespace tq58n::device
