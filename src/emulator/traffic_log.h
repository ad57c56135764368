#pragma once
// Every report that crossed the virtual wire, in order, so tests can assert exact bytes and
// count exchanges.

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tq58n::emulator {

enum class ReportKind {
    SetFeature,  // host to mouse
    GetFeature,  // mouse to host (the bytes the host received; empty when the read failed)
    Input,       // spontaneous input report of the vendor collection
};

struct TrafficEntry {
    ReportKind kind;
    std::vector<std::uint8_t> bytes;
    bool ok = true;
    std::thread::id thread{};  // the thread that sent or received it (set by the log)
};

class TrafficLog {
public:
    void add(TrafficEntry entry);
    std::vector<TrafficEntry> entries() const;
    // The requests the host sent (SetFeature entries), in order.
    std::vector<std::vector<std::uint8_t>> requests() const;
    std::size_t count(ReportKind kind) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<TrafficEntry> entries_;
};

}  // namespace tq58n::emulator
