/*
 * A scripted in-memory HID backend for the device tests. Devices sit in a deque beside
 * lastRequests_ and locked_, all three indexed by the order of add(). open() returns a Handle and
 * lockDevice() a Guard; each holds that index and a reference to the backend, so the backend must
 * outlive them. Each Handle keeps its own polling phase, but the last request is stored per
 * device, so two handles on one mouse answer from the same request. Every call takes the one mutex
 * and appends to log_, which sent(), sentPaths() and count() read back.
 */
#include "device/fake_hid_backend.h"

#include <algorithm>
#include <span>
#include <utility>

#include "device/discovery.h"

namespace tq58n::device::testing {

class FakeHidBackend::Handle final : public HidHandle {
public:
    Handle(FakeHidBackend& backend, std::size_t index, std::string path)
        : backend_(backend), index_(index), path_(std::move(path)) {}
    ~Handle() override { backend_.record(Call::Close, path_); }

    // Answers from handleReportLength, not info.featureReportLength, so an opened handle can
    // disagree with what enumeration listed.
    std::optional<int> featureReportLength() override {
        std::lock_guard lock(backend_.mutex_);
        return device().handleReportLength;
    }

    HidStatus setFeature(std::span<const std::uint8_t> report) override {
        std::lock_guard lock(backend_.mutex_);
        // A failed write is still logged with its bytes, so sent() includes it, but the stored
        // request and this handle's phase stay as they were.
        if (device().writesFail) {
            backend_.log_.push_back({Call::Set, path_, {report.begin(), report.end()}});
            return HidStatus::failed(device().failure);
        }
        // Shorter reports are zero-padded to a full FeatureReport; longer ones are cut at its
        // size.
        FeatureReport request{};
        std::copy_n(report.begin(), std::min(report.size(), request.size()), request.begin());
        backend_.lastRequests_[index_] = request;
        // Enters the answer phase with a fresh busy count, so busyAfterRequest applies anew to
        // each request.
        awaitingAnswer_ = true;
        busyServed_ = 0;
        backend_.log_.push_back({Call::Set, path_, {report.begin(), report.end()}});
        return {};
    }

    HidStatus getFeature(std::span<std::uint8_t> report) override {
        std::lock_guard lock(backend_.mutex_);
        const FakeDevice& dev = device();
        if (dev.readsFail) {
            backend_.log_.push_back({Call::Get, path_, {}});
            return HidStatus::failed(dev.failure);
        }
        const bool answering = awaitingAnswer_;
        // For example, with busyAfterRequest = 2 the first two reads after a setFeature get
        // kBusyReport and the third asks the responder; with kForever the responder is never
        // reached.
        const int busyReads = answering ? dev.busyAfterRequest : dev.busyBeforeRequest;
        FeatureReport delivered{};  // a readiness read of an idle mouse: status 0
        if (busyReads == kForever || busyServed_ < busyReads) {
            ++busyServed_;
            delivered = kBusyReport;
        } else {
            // In the readiness phase, or with no responder, the answer stays all zero. A responder
            // that returns a busy byte 1 keeps the handle in the answer phase, and busyServed_ no
            // longer grows, so every later read asks it again: this is how a read that never
            // completes is scripted.
            if (answering && dev.respond) delivered = dev.respond(backend_.lastRequests_[index_]);
            if ((delivered[1] & kBusyBit) == 0) {
                awaitingAnswer_ = false;
                busyServed_ = 0;
            }
        }
        // Byte 0 stays the caller's report ID, so the caller's buffer must hold at least one byte.
        delivered[0] = report[0];
        std::copy_n(delivered.begin(), std::min(report.size(), delivered.size()), report.begin());
        backend_.log_.push_back({Call::Get, path_, {report.begin(), report.end()}});
        return {};
    }

    void cancel() override { backend_.record(Call::Cancel, path_); }

private:
    FakeDevice& device() { return backend_.devices_[index_]; }

    FakeHidBackend& backend_;
    std::size_t index_;
    std::string path_;
    // Set by a successful setFeature and cleared by the first answer read whose byte 1 lacks the
    // busy bit.
    bool awaitingAnswer_ = false;
    int busyServed_ = 0;
};

class FakeHidBackend::Guard final : public DeviceGuard {
public:
    Guard(FakeHidBackend& backend, std::size_t index, std::string path)
        : backend_(backend), index_(index), path_(std::move(path)) {}
    // The flag is cleared only here, so the device stays locked for exactly as long as the guard
    // lives.
    ~Guard() override {
        std::lock_guard lock(backend_.mutex_);
        backend_.locked_[index_] = false;
        backend_.log_.push_back({Call::Unlock, path_, {}});
    }

private:
    FakeHidBackend& backend_;
    std::size_t index_;
    std::string path_;
};

// Never waits, whatever LockWait says. An unknown path gives ENOENT, lockFails gives ETIMEDOUT,
// and a lock already held gives EDEADLK plus a counted conflict; only a granted lock is logged.
DeviceLockResult FakeHidBackend::lockDevice(const std::string& path, const LockWait&) {
    std::lock_guard lock(mutex_);
    const std::optional<std::size_t> index = find(path);
    if (!index) return {nullptr, HidStatus::failed(ENOENT)};
    if (devices_[*index].lockFails) return {nullptr, HidStatus::failed(ETIMEDOUT)};
    if (locked_[*index]) {
        ++lockConflicts_;
        return {nullptr, HidStatus::failed(EDEADLK)};
    }
    locked_[*index] = true;
    log_.push_back({Call::Lock, path, {}});
    return {std::make_unique<Guard>(*this, *index, path), {}};
}

int FakeHidBackend::lockConflicts() const {
    std::lock_guard lock(mutex_);
    return lockConflicts_;
}

// Grows the three per-device containers together so that one index addresses all of them.
// Appending to a deque keeps earlier references valid, so the returned reference can still be
// edited after later add() calls.
FakeDevice& FakeHidBackend::add(FakeDevice device) {
    std::lock_guard lock(mutex_);
    lastRequests_.emplace_back();
    locked_.push_back(false);
    return devices_.emplace_back(std::move(device));
}

std::vector<HidInterfaceInfo> FakeHidBackend::enumerate() {
    std::lock_guard lock(mutex_);
    std::vector<HidInterfaceInfo> infos;
    for (const FakeDevice& device : devices_) infos.push_back(device.info);
    return infos;
}

// Takes no lock of its own: every caller already holds mutex_, and std::mutex is not recursive.
// Among duplicate paths, the device added earliest wins.
std::optional<std::size_t> FakeHidBackend::find(const std::string& path) const {
    const std::string wanted = toLowerAscii(path);
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        if (toLowerAscii(devices_[i].info.path) == wanted) return i;
    }
    return std::nullopt;
}

HidOpenResult FakeHidBackend::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so failed opens are counted too. The handle logs the path as the
    // caller spelled it.
    log_.push_back({Call::Open, path, {}});
    const std::optional<std::size_t> index = find(path);
    if (!index) return HidStatus::failed(ENOENT);
    if (devices_[*index].openFails) return HidStatus::failed(devices_[*index].failure);
    return HidOpenResult(std::make_unique<Handle>(*this, *index, path));
}

std::optional<std::vector<std::uint8_t>> FakeHidBackend::indexedString(const std::string& path,
                                                                       int index) {
    std::lock_guard lock(mutex_);
    const std::optional<std::size_t> device = find(path);
    // Only the identity string index is served, and a device given no string still yields nullopt.
    if (!device || index != kIdentityStringIndex) return std::nullopt;
    return devices_[*device].identityString;
}

void FakeHidBackend::record(Call call, const std::string& path, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    log_.push_back({call, path, std::move(bytes)});
}

std::vector<LoggedCall> FakeHidBackend::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::vector<std::uint8_t>> FakeHidBackend::sent() const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::uint8_t>> reports;
    for (const LoggedCall& entry : log_) {
        if (entry.call == Call::Set) reports.push_back(entry.bytes);
    }
    return reports;
}

std::vector<std::string> FakeHidBackend::sentPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const LoggedCall& entry : log_) {
        if (entry.call == Call::Set) paths.push_back(entry.path);
    }
    return paths;
}

int FakeHidBackend::count(Call call) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [call](const LoggedCall& e) { return e.call == call; }));
}

void FakeHidBackend::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

FakeDevice mouseDevice(std::string path) {
    FakeDevice device;
    device.info = HidInterfaceInfo{.path = std::move(path),
                                   .vendorId = kTestVendorId,
                                   .productId = 0x7040,
                                   .interfaceNumber = 0,
                                   .usagePage = kMouseUsagePage,
                                   .usage = kMouseUsage,
                                   .inputReportLength = 5,
                                   .featureReportLength = 9};
    device.identityString = identityString("QVX");
    return device;
}

std::vector<std::uint8_t> identityString(const char (&mark)[4]) {
    return {0x20,
            0x00,
            static_cast<std::uint8_t>(mark[0]),
            static_cast<std::uint8_t>(mark[1]),
            static_cast<std::uint8_t>(mark[2]),
            0x00,
            '5',
            0x00,
            '8',
            0x00};
}

Responder mouseResponder(MouseScript script) {
    return [script](const FeatureReport& request) {
        FeatureReport answer{};
        // Identify fills answer bytes 5, 6 and 8, and the query-state request fills bytes 6 and 7.
        // Any other request gets all zeros, whose clear byte 1 ends the answer phase.
        if (request[1] == command::kDevice && request[2] == sub::kIdentify) {
            answer[5] = script.firmware;
            answer[6] = script.variant;
            answer[8] = script.dpiSteps;
        } else if (request[1] == command::kDevice && request[2] == sub::kQuery &&
                   request[3] == sub::kQueryState) {
            answer[6] = script.state6;
            answer[7] = script.state7;
        }
        return answer;
    };
}

Responder memoryResponder(std::vector<std::uint8_t> memory) {
    return [memory = std::move(memory)](const FeatureReport& request) {
        FeatureReport answer{};
        if (request[1] != command::kMemory || request[2] != sub::kReadMemory) return answer;
        // A 24-bit little-endian address is read from bytes 3 to 5. With 0x400 bytes of memory,
        // address 0x3FE yields memory[0x3FE], memory[0x3FF], memory[0] and onward, placed from
        // answer byte 2.
        const std::size_t address = request[3] | (request[4] << 8) | (request[5] << 16);
        for (std::size_t i = 0; i < kReadBytesPerReport; ++i) {
            answer[2 + i] = memory[(address + i) % memory.size()];
        }
        return answer;
    };
}

Responder echoResponder() {
    return [](const FeatureReport& request) {
        // Keeps the report ID and address bytes and clears byte 1, so the answer is never busy.
        FeatureReport answer = request;
        answer[1] = 0;
        return answer;
    };
}

}  // namespace tq58n::device::testing
