#pragma once
// The one transport seam: everything above the device layer reaches HID devices only through
// HidBackend. The Linux backend (hidraw) and the virtual mouse both implement it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq58n::device {

// One top-level collection of one HID interface, with what the identification rules look at.
// A USB interface with several top-level collections appears once per collection.
struct HidInterfaceInfo {
    std::string path;  // what HidBackend::open takes
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;     // USB interface number, -1 when the backend cannot tell
    std::uint16_t usagePage = 0;  // of the top-level collection
    std::uint16_t usage = 0;
    // Byte lengths as Windows reports them: the largest report of the kind plus one byte for
    // the report id; 0 when the collection has no report of that kind.
    int inputReportLength = 0;
    int featureReportLength = 0;
};

// How one call on a HID interface ended: success, or the operating system's reason for the
// failure as an errno value, so that messages and traces can name it.
class [[nodiscard]] HidStatus {
public:
    constexpr HidStatus() = default;  // success
    // A failure; a reason of 0 (none known) becomes EIO.
    static HidStatus failed(int error);

    bool ok() const { return error_ == 0; }
    explicit operator bool() const { return ok(); }
    int error() const { return error_; }
    // The system's text for the reason ("Broken pipe"); empty on success.
    std::string reason() const;

private:
    int error_ = 0;
};

// An interface opened for feature-report exchanges; closed when destroyed.
class HidHandle {
public:
    virtual ~HidHandle() = default;

    // Feature report length of the opened interface (as HidInterfaceInfo::featureReportLength),
    // or nullopt when its capabilities cannot be read.
    virtual std::optional<int> featureReportLength() = 0;

    // report[0] is the report id; all report.size() bytes are sent. Fails when the device
    // refused or is gone.
    virtual HidStatus setFeature(std::span<const std::uint8_t> report) = 0;

    // report[0] names the report id to fetch; on success report.size() bytes are filled in,
    // report[0] keeping the id. On failure the buffer may hold anything the read left.
    virtual HidStatus getFeature(std::span<std::uint8_t> report) = 0;

    // Abandons any I/O still pending on this handle.
    virtual void cancel() = 0;
};

// What HidBackend::open gives: the opened interface, or the reason it could not be opened.
// Reads like the handle pointer it carries.
class [[nodiscard]] HidOpenResult {
public:
    // A null handle counts as a failure without a known reason (EIO).
    HidOpenResult(std::unique_ptr<HidHandle> handle);  // NOLINT: a handle is a success
    HidOpenResult(HidStatus failure);                  // NOLINT: a status is a failure

    explicit operator bool() const { return handle_ != nullptr; }
    HidHandle* operator->() const { return handle_.get(); }
    HidHandle& operator*() const { return *handle_; }
    friend bool operator==(const HidOpenResult& result, std::nullptr_t) {
        return result.handle_ == nullptr;
    }

    // Why the open failed (success when it did not).
    HidStatus status() const { return status_; }
    std::unique_ptr<HidHandle> take() { return std::move(handle_); }

private:
    std::unique_ptr<HidHandle> handle_;
    HidStatus status_;
};

// While it lives, no other process exchanges reports with the device it was taken for.
class DeviceGuard {
public:
    virtual ~DeviceGuard() = default;
};

// What HidBackend::lockDevice gives: the guard, or why the device could not be locked
// (ETIMEDOUT when another process held it for the whole wait).
struct [[nodiscard]] DeviceLockResult {
    std::unique_ptr<DeviceGuard> guard;
    HidStatus status;
};

// How long lockDevice waits for another process to release the device, and when it tells.
struct LockWait {
    std::chrono::milliseconds timeout{10000};
    std::chrono::milliseconds noticeAfter{1000};
    // Called once when the device is still held by another process after noticeAfter; may be
    // empty. Runs on the waiting thread.
    std::function<void()> notice;
};

// Called for every input report of a vendor collection (usage page 0xFF23, usage 1); report[0]
// is the report id. May run on a thread of the backend's.
using InputReportHandler =
    std::function<void(const std::string& path, std::span<const std::uint8_t> report)>;

// Keeps input reports flowing to its handler while it lives.
class InputSubscription {
public:
    virtual ~InputSubscription() = default;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    // Opens an interface for feature reports. Paths compare case-insensitively, so the
    // lower-cased path that the connection keeps opens the same interface. Without a handle
    // when the interface does not exist or cannot be opened, with the system's reason.
    virtual HidOpenResult open(const std::string& path) = 0;

    // String descriptor `index` of the USB device that carries the interface: the raw UTF-16LE
    // bytes of its text, without the descriptor header (what Windows' HidD_GetIndexedString
    // gives). nullopt when it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                                   int index) = 0;

    // Starts delivering the vendor collections' input reports to handler until the returned
    // subscription is destroyed.
    virtual std::unique_ptr<InputSubscription> subscribeVendorInput(InputReportHandler handler) = 0;

    // The lock between processes on the device that carries the interface at path, held while
    // the guard lives. Each call is a lock of its own: a second call while a guard lives waits,
    // even in the same process, so a process shares one guard among its threads (DeviceLink
    // does). A process that ends, however it ends, releases its guards.
    virtual DeviceLockResult lockDevice(const std::string& path, const LockWait& wait) = 0;
};

}  // namespace tq58n::device
