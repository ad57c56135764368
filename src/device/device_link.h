#pragma once
// The HID feature transaction: one request and its answer per exchange, with the mouse's
// readiness and answer polling, serialised process-wide by DeviceLock.

#include <cstddef>
#include <mutex>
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
    NotReady,          // the mouse stayed busy for 41 readiness reads; nothing was sent
    NoAnswer,          // request sent, no complete answer within 201 reads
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

    DeviceLink(HidBackend& backend, Sleeper& sleeper) : backend_(backend), sleeper_(sleeper) {}
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // One exchange on an open handle. Sets request[0] to 0 and, unless the command is 9
    // (staged data), request[8] to the checksum. A negative delay sends without reading an
    // answer. length is the interface's feature report length; lengths outside 1..9 are
    // refused (false) because the buffers hold one 9-byte report. The answer's status byte
    // keeps its low six bits. True when the request went out and, if wanted, an answer came.
    bool Transact(HidHandle& handle, FeatureReport& request, FeatureReport& answer, int length,
                  int delayMs);

    // Opens the interface at path, runs Transact with its feature report length and closes it.
    // An empty path names no interface. An exchange that ends before the answer poll leaves the
    // answer as the caller filled it; after a timed-out answer poll (NoAnswer) it holds what the
    // last read left there. Callers that decode answers therefore zero it unless Completed.
    ExchangeOutcome TransactByPath(FeatureReport& request, FeatureReport& answer,
                                   const std::string& path, int delayMs);

    // Held across a whole WriteChunk (stage reports plus commit): the mouse has one staging
    // area, so chunks of different threads must not interleave. Take it before any exchange
    // of the chunk, never while holding DeviceLock.
    std::mutex& chunkLock() { return chunkLock_; }

    HidBackend& backend() { return backend_; }
    Sleeper& sleeper() { return sleeper_; }

private:
    // The exchange behind both entry points; length is already known to be 1..9.
    ExchangeOutcome exchange(HidHandle& handle, FeatureReport& request, FeatureReport& answer,
                             std::size_t length, int delayMs);

    HidBackend& backend_;
    Sleeper& sleeper_;
    std::mutex deviceLock_;  // DeviceLock: held for exactly one exchange
    std::mutex chunkLock_;
};

}  // namespace tq58n::device
