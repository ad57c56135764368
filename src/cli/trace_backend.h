#pragma once
// A HidBackend that passes everything to another one and writes every feature report to a
// stream: "> " and the bytes sent, "< " and the bytes received. It also keeps the time from
// the first report to the end of the last, for the closing summary line.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

#include "device/hid_backend.h"
#include "device/sleeper.h"

namespace tq58n::cli {

class TraceBackend final : public device::HidBackend {
public:
    TraceBackend(device::HidBackend& inner, std::ostream& out) : inner_(inner), out_(out) {}

    std::vector<device::HidInterfaceInfo> enumerate() override { return inner_.enumerate(); }
    device::HidOpenResult open(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override {
        return inner_.indexedString(path, index);
    }
    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override {
        return inner_.subscribeVendorInput(std::move(handler));
    }
    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override {
        return inner_.lockDevice(path, wait);
    }

    // One line, whole, even when several threads trace at once.
    void writeLine(const std::string& line);

    // Called around each feature report by the traced handles.
    void reportStarted();
    void reportEnded();
    // "# N reports in T ms": how many feature reports crossed and the time from the start of the
    // first to the end of the last. Nothing when none did.
    void writeSummary();

private:
    using Clock = std::chrono::steady_clock;

    device::HidBackend& inner_;
    std::ostream& out_;
    std::mutex mutex_;
    long reports_ = 0;  // guarded by mutex_, as are the times
    std::optional<Clock::time_point> first_;
    Clock::time_point last_{};
};

// A Sleeper that writes each pause to the trace ("~ 10 ms") before taking it.
class TraceSleeper final : public device::Sleeper {
public:
    TraceSleeper(device::Sleeper& inner, TraceBackend& trace) : inner_(inner), trace_(trace) {}

    void sleepMs(int milliseconds) override;
    void sleepFor(std::chrono::microseconds duration) override;

private:
    device::Sleeper& inner_;
    TraceBackend& trace_;
};

// A pause as the trace writes it: "1 ms", "0.25 ms".
std::string pauseText(std::chrono::microseconds duration);

}  // namespace tq58n::cli
