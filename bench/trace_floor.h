#pragma once
// What a tq58nctl trace tells about the time its exchanges must take: every feature report
// costs the virtual mouse's transfer time, and every pause ("~ 10 ms") is one the protocol
// mandates (readiness and answer polls, command delays, the pauses after answers). The sum of
// both is the floor no implementation can beat on that mouse.

#include <chrono>
#include <optional>
#include <string_view>

namespace tq58n::bench {

struct TraceFloor {
    long requests = 0;  // "> " lines: exchanges made
    long reports = 0;   // "> " and "<" lines
    double pausesMs = 0;
    std::optional<double> spanMs;  // "# N reports in T ms": first report to the end of the last
    double floorMs(double transferMs) const { return reports * transferMs + pausesMs; }
};

TraceFloor readTrace(std::string_view trace);

}  // namespace tq58n::bench
