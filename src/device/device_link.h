#pragma once
// The HID feature transaction: one request and its answer per exchange, with the mouse's
// readiness and answer polling, serialised process-wide by DeviceLock and between processes by
// the backend's device lock.

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/hid_backend.h"
#include "device/protocol.h"
#include "device/sleeper.h"

namespace tq58n::device {

// How one exchange by path ended. Completed is the only outcome with a fresh answer.
enum class ExchangeOutcome {
    NotOpened,         // no interface at that path, or it could not be opened
    NoFeatureReports,  // opened, but its capabilities are unreadable or show no feature report
                       // this link can carry (a length outside 1..9); nothing was sent
    NotLocked,         // the lock between processes could not be had (another process held the
                       // device for the whole wait, or it went away); nothing was sent
    NotReady,          // the mouse stayed busy for 41 readiness reads; nothing was sent
    NoAnswer,          // request sent, no complete answer within 201 reads
    NotSent,           // no answer wanted, and the interface refused the request
    Sent,              // request sent, no answer wanted (negative delay)
    Completed,
};

// True when the request reached the mouse and, if an answer was wanted, the answer came.
constexpr bool exchangeMade(ExchangeOutcome outcome) {
    return outcome == ExchangeOutcome::Sent || outcome == ExchangeOutcome::Completed;
}

class DeviceLink {
public:
    static constexpr int kReadinessReads = 41;  // failed readiness reads before giving up
    static constexpr int kAnswerReads = 201;    // failed answer reads before giving up

    // A share of this process's lock between processes on one device: the first share takes
    // the backend's device lock, the last one to go releases it, so the threads of a process
    // never wait for each other's lock (their exchanges are kept apart by DeviceLock).
    class [[nodiscard]] DeviceHold {
    public:
        DeviceHold(DeviceHold&& other) noexcept;
        DeviceHold& operator=(DeviceHold&&) = delete;
        ~DeviceHold();
        // Whether the device is held; when not, why.
        HidStatus status() const { return status_; }
        bool held() const { return link_ != nullptr; }

    private:
        friend class DeviceLink;
        DeviceHold(DeviceLink* link, std::string key, HidStatus status)
            : link_(link), key_(std::move(key)), status_(status) {}
        DeviceLink* link_;
        std::string key_;
        HidStatus status_;
    };

    // Held across a whole WriteChunk (stage reports plus commit): the chunk lock of this
    // process and the device held against other processes for the whole chunk.
    class [[nodiscard]] ChunkHold {
    public:
        // False when the device could not be held; nothing of the chunk may then be sent.
        bool ok() const { return !device_ || device_->held(); }

    private:
        friend class DeviceLink;
        std::unique_lock<std::mutex> chunk_;
        std::optional<DeviceHold> device_;
    };

    DeviceLink(HidBackend& backend, Sleeper& sleeper, LockWait lockWait = {})
        : backend_(backend), sleeper_(sleeper), lockWait_(std::move(lockWait)) {}
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // One exchange on an open handle. path names the handle's interface; the device is held
    // against other processes for the exchange. Sets request[0] to 0 and, unless the command is
    // 9 (staged data), request[8] to the checksum. A negative delay sends without reading an
    // answer. length is the interface's feature report length; lengths outside 1..9 are
    // refused (false) because the buffers hold one 9-byte report. The answer's status byte
    // keeps its low six bits. True when the request went out and, if wanted, an answer came.
    bool Transact(HidHandle& handle, const std::string& path, FeatureReport& request,
                  FeatureReport& answer, int length, int delayMs);

    // Opens the interface at path, runs Transact with its feature report length and closes it.
    // An empty path names no interface. An exchange that ends before the answer poll leaves the
    // answer as the caller filled it; after a timed-out answer poll (NoAnswer) it holds what the
    // last read left there. Callers that decode answers therefore zero it unless Completed.
    ExchangeOutcome TransactByPath(FeatureReport& request, FeatureReport& answer,
                                   const std::string& path, int delayMs);

    // Takes this process's share of the lock between processes on the device at path.
    DeviceHold holdDevice(const std::string& path);

    // The mouse has one staging area, so chunks must not interleave, neither between threads
    // nor between processes. Take it before any exchange of the chunk, never while holding
    // DeviceLock; the chunk's exchanges share its hold of the device.
    ChunkHold holdChunk(const std::string& path);

    HidBackend& backend() { return backend_; }
    Sleeper& sleeper() { return sleeper_; }

private:
    // One device held by this process: the backend's guard and how many holds share it.
    struct HeldDevice {
        std::unique_ptr<DeviceGuard> guard;
        int holders = 0;
        bool acquiring = false;  // a thread waits for the backend's lock
    };

    void releaseDevice(const std::string& key);

    // The exchange behind both entry points; length is already known to be 1..9.
    ExchangeOutcome exchange(HidHandle& handle, FeatureReport& request, FeatureReport& answer,
                             std::size_t length, int delayMs);

    HidBackend& backend_;
    Sleeper& sleeper_;
    const LockWait lockWait_;
    std::mutex deviceLock_;  // DeviceLock: held for exactly one exchange
    std::mutex chunkLock_;

    std::mutex holdsMutex_;  // guards holds_
    std::condition_variable holdsChanged_;
    std::map<std::string, HeldDevice> holds_;  // by lower-cased path
};

}  // namespace tq58n::device
