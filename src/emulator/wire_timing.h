#pragma once
// The virtual mouse's timing on the wire: what a USB control transfer costs and how long the
// mouse stays busy after a request. Both are zero unless asked for, so that tests and demos run
// at full speed; the benchmarks model a full-speed mouse (1 ms per transfer).

#include <chrono>
#include <functional>

namespace tq58n::emulator {

struct WireTiming {
    // Each feature report set or get takes this long before it reaches the mouse or the host.
    std::chrono::microseconds transfer{0};
    // After a configuration request the mouse answers reads with its busy bit for this long,
    // counted from the moment the request reached it.
    std::chrono::microseconds busy{0};
    friend bool operator==(const WireTiming&, const WireTiming&) = default;
};

// The virtual mouse's clock for its busy time: the steady clock, or a manual one in tests.
using WireClock = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace tq58n::emulator
