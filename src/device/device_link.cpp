#include "device/device_link.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>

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
    return handle.getFeature(std::span(report.data(), length)).ok() &&
           (report[answer_byte::kStatus] & kBusyBit) == 0;
}

std::string lockKey(const std::string& path) {
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return key;
}

}  // namespace

DeviceLink::DeviceHold::DeviceHold(DeviceHold&& other) noexcept
    : link_(std::exchange(other.link_, nullptr)),
      key_(std::move(other.key_)),
      status_(other.status_) {}

DeviceLink::DeviceHold::~DeviceHold() {
    if (link_) link_->releaseDevice(key_);
}

DeviceLink::DeviceHold DeviceLink::holdDevice(const std::string& path) {
    const std::string key = lockKey(path);
    std::unique_lock lock(holdsMutex_);
    HeldDevice& held = holds_[key];
    // Another thread of this process waiting for the same device: share what it gets.
    holdsChanged_.wait(lock, [&] { return !held.acquiring; });
    if (held.guard) {
        ++held.holders;
        return DeviceHold(this, key, {});
    }
    held.acquiring = true;
    lock.unlock();
    DeviceLockResult result = backend_.lockDevice(path, lockWait_);
    lock.lock();
    held.acquiring = false;
    holdsChanged_.notify_all();
    if (!result.guard) return DeviceHold(nullptr, key, HidStatus::failed(result.status.error()));
    held.guard = std::move(result.guard);
    held.holders = 1;
    return DeviceHold(this, key, {});
}

void DeviceLink::releaseDevice(const std::string& key) {
    std::lock_guard lock(holdsMutex_);
    HeldDevice& held = holds_[key];
    // Released under the lock, so that a thread taking the device afresh never meets the lock
    // this process is about to drop.
    if (--held.holders == 0) held.guard.reset();
}

DeviceLink::ChunkHold DeviceLink::holdChunk(const std::string& path) {
    ChunkHold hold;
    hold.chunk_ = std::unique_lock(chunkLock_);
    // Without a path no exchange of the chunk can be made, so there is nothing to hold.
    if (!path.empty()) hold.device_.emplace(holdDevice(path));
    return hold;
}

bool DeviceLink::Transact(HidHandle& handle, const std::string& path, FeatureReport& request,
                          FeatureReport& answer, int length, int delayMs) {
    const std::optional<std::size_t> carried = carriedLength(length);
    if (!carried) return false;
    const DeviceHold hold = holdDevice(path);
    if (!hold.held()) return false;
    return exchangeMade(exchange(handle, request, answer, *carried, delayMs));
}

ExchangeOutcome DeviceLink::TransactByPath(FeatureReport& request, FeatureReport& answer,
                                           const std::string& path, int delayMs) {
    if (path.empty()) return ExchangeOutcome::NotOpened;
    HidOpenResult handle = backend_.open(path);
    if (!handle) return ExchangeOutcome::NotOpened;

    const std::optional<int> reportLength = handle->featureReportLength();
    const std::optional<std::size_t> carried =
        reportLength ? carriedLength(*reportLength) : std::nullopt;
    if (!carried) return ExchangeOutcome::NoFeatureReports;

    const DeviceHold hold = holdDevice(path);
    if (!hold.held()) return ExchangeOutcome::NotLocked;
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
    // report the mouse offers, as it always has. Without an answer poll the refusal is all
    // there is to tell that the request never arrived.
    const bool sent = handle.setFeature(std::span<const std::uint8_t>(request.data(), length)).ok();
    if (delayMs < 0) return sent ? ExchangeOutcome::Sent : ExchangeOutcome::NotSent;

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
