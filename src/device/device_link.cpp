#include "device/device_link.h"

#include <memory>
#include <optional>
#include <span>

#include "device/report_layout.h"

namespace tq58n::device {

namespace {

// A delay above this gets its own length as the pause before the answer poll and a 2-ms pause
// after it; shorter delays get 1 ms each.
constexpr int kShortDelayLimitMs = 3;
constexpr int kPollIntervalMs = 1;

std::optional<std::size_t> carriedLength(int length) {
    if (length < 1 || length > static_cast<int>(kFeatureReportSize)) return std::nullopt;
    return static_cast<std::size_t>(length);
}

// One feature read into the first `length` bytes of report. True when the read worked and the
// mouse's busy bit is clear; a failed read counts as busy.
bool readNotBusy(HidHandle& handle, FeatureReport& report, std::size_t length) {
    report[answer_byte::kReportId] = 0;  // report id to fetch
    return handle.getFeature(std::span(report.data(), length)) &&
           (report[answer_byte::kStatus] & kBusyBit) == 0;
}

}  // namespace

bool DeviceLink::Transact(HidHandle& handle, FeatureReport& request, FeatureReport& answer,
                          int length, int delayMs) {
    const std::optional<std::size_t> carried = carriedLength(length);
    if (!carried) return false;
    return exchangeMade(exchange(handle, request, answer, *carried, delayMs));
}

ExchangeOutcome DeviceLink::TransactByPath(FeatureReport& request, FeatureReport& answer,
                                           const std::string& path, int delayMs) {
    if (path.empty()) return ExchangeOutcome::NotOpened;
    const std::unique_ptr<HidHandle> handle = backend_.open(path);
    if (!handle) return ExchangeOutcome::NotOpened;

    const std::optional<int> reportLength = handle->featureReportLength();
    const std::optional<std::size_t> carried =
        reportLength ? carriedLength(*reportLength) : std::nullopt;
    if (!carried) return ExchangeOutcome::NoFeatureReports;

    const ExchangeOutcome outcome = exchange(*handle, request, answer, *carried, delayMs);
    handle->cancel();  // nothing of this exchange may stay pending once the handle is closed
    return outcome;
}

ExchangeOutcome DeviceLink::exchange(HidHandle& handle, FeatureReport& request,
                                     FeatureReport& answer, std::size_t length, int delayMs) {
    // Staged data fills byte 8 with data, so only the other commands carry a checksum.
    if (request[request_byte::kCode] != command::kStageData)
        request[request_byte::kChecksum] = requestChecksum(request);

    std::lock_guard lock(deviceLock_);

    // Readiness poll. It reads into its own buffer so that a mouse that never becomes ready
    // leaves the caller's answer untouched.
    FeatureReport scratch{};
    for (int failures = 0; !readNotBusy(handle, scratch, length);) {
        if (++failures >= kReadinessReads) {
            handle.cancel();
            return ExchangeOutcome::NotReady;
        }
        sleeper_.sleepMs(kPollIntervalMs);
    }

    request[request_byte::kReportId] = 0;
    // A refused request is not acted on: the answer poll then times out or reads whatever
    // report the mouse offers, as it always has.
    static_cast<void>(handle.setFeature(std::span<const std::uint8_t>(request.data(), length)));
    if (delayMs < 0) return ExchangeOutcome::Sent;

    sleeper_.sleepMs(delayMs > kShortDelayLimitMs ? delayMs : 1);

    // Answer poll, straight into the caller's answer: a timed-out poll leaves the last read there.
    for (int failures = 0; !readNotBusy(handle, answer, length);) {
        if (++failures >= kAnswerReads) {
            handle.cancel();
            return ExchangeOutcome::NoAnswer;
        }
        sleeper_.sleepMs(kPollIntervalMs);
    }
    answer[answer_byte::kStatus] &= kStatusMask;

    sleeper_.sleepMs(delayMs > kShortDelayLimitMs ? 2 : 1);
    handle.cancel();
    return ExchangeOutcome::Completed;
}

}  // namespace tq58n::device
