/*
 * Wraps each handle that TraceBackend opens in a TraceHandle. Around every feature report, the
 * handle records times in the backend's shared counters, then writes one line for the report.
 * TraceSleeper writes each pause the same way. All lines pass through writeLine under one mutex,
 * so lines from several threads stay whole. writeSummary reads the count and the first and last
 * times from the same counters.
 */
#include "cli/trace_backend.h"

#include "cli/hex.h"

namespace tq58n::cli {

namespace {

std::string failureText(const device::HidStatus& status) {
    // A successful HidStatus tests true and adds nothing to the line.
    return status ? std::string() : " (failed: " + status.reason() + ")";
}

class TraceHandle final : public device::HidHandle {
public:
    TraceHandle(std::unique_ptr<device::HidHandle> inner, TraceBackend& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    std::optional<int> featureReportLength() override { return inner_->featureReportLength(); }

    // A failed call's line carries the system's reason: "> 00 05 ... (failed: Broken pipe)", and
    // "< (failed: Broken pipe)" for a read that gave no report.
    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        // Only the inner call is timed; writing the line falls outside the span.
        trace_.reportStarted();
        const device::HidStatus status = inner_->setFeature(report);
        trace_.reportEnded();
        trace_.writeLine("> " + hexBytes(report) + failureText(status));
        return status;
    }

    device::HidStatus getFeature(std::span<std::uint8_t> report) override {
        trace_.reportStarted();
        const device::HidStatus status = inner_->getFeature(report);
        trace_.reportEnded();
        trace_.writeLine(status ? "< " + hexBytes(report) : "<" + failureText(status));
        return status;
    }

    void cancel() override { inner_->cancel(); }

private:
    std::unique_ptr<device::HidHandle> inner_;
    TraceBackend& trace_;
};

}  // namespace

device::HidOpenResult TraceBackend::open(const std::string& path) {
    device::HidOpenResult handle = inner_.open(path);
    if (!handle) return handle;
    // On success the traced handle takes ownership of the inner one. A failed result is returned
    // as it came.
    return device::HidOpenResult(std::make_unique<TraceHandle>(handle.take(), *this));
}

void TraceBackend::writeLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
}

void TraceBackend::reportStarted() {
    // The clock is read before the lock, so time spent waiting for the mutex does not enter the
    // span.
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    // Only the first report's start is kept; later starts leave it alone.
    if (!first_) first_ = now;
}

void TraceBackend::reportEnded() {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    ++reports_;
    // Overwritten at every end, so last_ holds the latest end.
    last_ = now;
}

void TraceBackend::writeSummary() {
    std::lock_guard lock(mutex_);
    if (!first_) return;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(last_ - *first_);
    out_ << "# " << reports_ << (reports_ == 1 ? " report in " : " reports in ") << pauseText(span)
         << '\n'
         << std::flush;
}

std::string pauseText(std::chrono::microseconds duration) {
    const long long us = duration.count();
    std::string text = std::to_string(us / 1000);
    if (const long long fraction = us % 1000; fraction != 0) {
        // Adding 1000 keeps the leading zeros; trailing zeros are then stripped. 1250 µs gives
        // "1250", then "250", then "25": "1.25 ms". 5 µs gives "1005", then "005": "0.005 ms".
        std::string digits = std::to_string(1000 + fraction).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text + " ms";
}

void TraceSleeper::sleepMs(int milliseconds) {
    trace_.writeLine("~ " + pauseText(std::chrono::milliseconds(milliseconds)));
    inner_.sleepMs(milliseconds);
}

void TraceSleeper::sleepFor(std::chrono::microseconds duration) {
    trace_.writeLine("~ " + pauseText(duration));
    inner_.sleepFor(duration);
}

}  // namespace tq58n::cli
