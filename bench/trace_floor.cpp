/*
 * Reads a tq58nctl trace one line at a time: each "> " line is an exchange and a report, each "<"
 * line a report, each "~ " line adds its leading pause in milliseconds, and a "# … in T ms"
 * summary line sets the span. Other lines are ignored.
 */
#include "trace_floor.h"

#include <charconv>

namespace tq58n::bench {

namespace {

// The number at the start of text ("12.5 ms" gives 12.5); nothing when there is none.
std::optional<double> leadingNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

}  // namespace

TraceFloor readTrace(std::string_view trace) {
    TraceFloor floor;
    while (!trace.empty()) {
        const std::size_t end = trace.find('\n');
        const std::string_view line = trace.substr(0, end);
        // When the last line has no newline, the whole remainder is consumed, which ends the loop.
        trace.remove_prefix(end == std::string_view::npos ? trace.size() : end + 1);
        if (line.starts_with("> ")) {
            ++floor.requests;
            ++floor.reports;
        } else if (line.starts_with("<")) {
            ++floor.reports;
        } else if (line.starts_with("~ ")) {
            // A pause without a readable number adds nothing.
            floor.pausesMs += leadingNumber(line.substr(2)).value_or(0);
        } else if (line.starts_with("# ")) {
            // "# 477 reports in 869.605 ms"
            const std::size_t in = line.find(" in ");
            if (in != std::string_view::npos && line.ends_with(" ms")) {
                floor.spanMs = leadingNumber(line.substr(in + 4));
            }
        }
    }
    return floor;
}

}  // namespace tq58n::bench
