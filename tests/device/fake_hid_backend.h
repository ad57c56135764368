#pragma once
// A scripted HidBackend for the device link's tests: devices declared as data, answers from a
// responder, a busy bit that can be held, opens that can fail, and a log of every call.
//
// The mouse's last request is kept per device (the mouse has one), the polling phase per handle:
// a fresh handle starts with readiness reads, a setFeature switches it to answer reads.

#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/protocol.h"

namespace tq58n::device::testing {

inline constexpr int kForever = -1;
inline constexpr std::uint16_t kTestVendorId = 0x0C45;

// What the mouse puts in the answer for a request; byte 1 with the busy bit keeps the link
// polling. Default: an all-zero answer.
using Responder = std::function<FeatureReport(const FeatureReport& request)>;

struct FakeDevice {
    HidInterfaceInfo info;
    std::optional<std::vector<std::uint8_t>> identityString;  // string 199
    bool openFails = false;
    std::optional<int> handleReportLength = 9;  // nullopt: capabilities unreadable
    bool readsFail = false;                     // every getFeature fails
    bool writesFail = false;                    // every setFeature fails (after logging it)
    bool lockFails = false;                     // lockDevice fails as if held elsewhere
    int failure = EIO;                          // the errno of those failures
    int busyBeforeRequest = 0;  // readiness reads per exchange answered busy (kForever: all)
    int busyAfterRequest = 0;   // answer reads per exchange answered busy (kForever: all)
    Responder respond;
};

// A busy report as the mouse leaves it: busy bit set, stale data in the rest.
inline constexpr FeatureReport kBusyReport = {0, 0x80, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

enum class Call { Open, Get, Set, Cancel, Close, Lock, Unlock };

struct LoggedCall {
    Call call;
    std::string path;                 // as the handle was opened
    std::vector<std::uint8_t> bytes;  // Set: the bytes sent; Get: the bytes delivered
};

class FakeHidBackend final : public HidBackend {
public:
    // Devices enumerate in the order they were added; the reference stays valid.
    FakeDevice& add(FakeDevice device);

    std::vector<HidInterfaceInfo> enumerate() override;
    HidOpenResult open(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override;
    std::unique_ptr<InputSubscription> subscribeVendorInput(InputReportHandler) override {
        return nullptr;
    }
    // Logs Lock and Unlock; a second lock of the same device while one is held is a test
    // failure (a real lock would wait forever), counted by lockConflicts().
    DeviceLockResult lockDevice(const std::string& path, const LockWait& wait) override;
    int lockConflicts() const;

    std::vector<LoggedCall> log() const;
    // The bytes of every setFeature, in order.
    std::vector<std::vector<std::uint8_t>> sent() const;
    std::vector<std::string> sentPaths() const;
    int count(Call call) const;
    void clearLog();

private:
    class Handle;
    class Guard;
    // The first device enumerated under path, compared case-insensitively.
    std::optional<std::size_t> find(const std::string& path) const;
    void record(Call call, const std::string& path, std::vector<std::uint8_t> bytes = {});

    mutable std::mutex mutex_;
    std::deque<FakeDevice> devices_;
    std::vector<FeatureReport> lastRequests_;  // per device, by index
    std::vector<LoggedCall> log_;
    std::vector<bool> locked_;  // per device, by index
    int lockConflicts_ = 0;
};

// A mouse interface that meets every identification criterion.
FakeDevice mouseDevice(std::string path);
// Identity string bytes whose offsets 2-4 read `mark`.
std::vector<std::uint8_t> identityString(const char (&mark)[4]);

// Answers identify and query state like a mouse with this identity and state.
struct MouseScript {
    std::uint8_t firmware = 30;
    std::uint8_t variant = 2;
    std::uint8_t dpiSteps = 200;
    std::uint8_t state6 = 3;
    std::uint8_t state7 = 0;
};
Responder mouseResponder(MouseScript script);

// Read-memory answers from `memory` (addresses wrap at its size); status 0.
Responder memoryResponder(std::vector<std::uint8_t> memory);

// Answers every request with itself (status cleared): shows whose request an answer belongs to.
Responder echoResponder();

}  // namespace tq58n::device::testing
