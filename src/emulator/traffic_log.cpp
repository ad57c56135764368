/*
 * Keeps every report exchanged with the virtual mice in one mutex-guarded list; each method takes
 * the lock, so emulator and test threads can add and read at once.
 */
#include "emulator/traffic_log.h"

#include <algorithm>

namespace tq58n::emulator {

void TrafficLog::add(TrafficEntry entry) {
    // Overwrites whatever thread the caller set with the calling thread.
    entry.thread = std::this_thread::get_id();
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<TrafficEntry> TrafficLog::entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can iterate while others keep adding.
    return entries_;
}

std::vector<std::vector<std::uint8_t>> TrafficLog::requests() const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::uint8_t>> sent;
    for (const TrafficEntry& entry : entries_) {
        // Failed requests are included, since ok is not checked.
        if (entry.kind == ReportKind::SetFeature) sent.push_back(entry.bytes);
    }
    return sent;
}

std::size_t TrafficLog::count(ReportKind kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [kind](const TrafficEntry& e) { return e.kind == kind; }));
}

void TrafficLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace tq58n::emulator
