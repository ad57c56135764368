#include "emulator/virtual_hid_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "device/discovery.h"
#include "device/protocol.h"
#include "emulator/vendor_input_hub.h"
#include "firmware/boot_loader_protocol.h"

namespace tq58n::emulator {

using device::HidInterfaceInfo;

namespace {

// Usages of the top-level collections the virtual devices present.
constexpr std::uint16_t kGenericDesktop = 0x01;
constexpr std::uint16_t kKeyboardUsage = 0x06;
constexpr std::uint16_t kConsumerPage = 0x0C;
constexpr std::uint16_t kConsumerControl = 0x01;

constexpr int kMouseInputLength = 5;     // buttons, X, Y, wheel
constexpr int kKeyboardInputLength = 9;  // boot keyboard report
constexpr int kConsumerInputLength = 3;  // one 16-bit usage
constexpr int kVendorInputLength = 16;   // the notifications

// The boot loader of a mouse whose firmware upgrade did not finish: one vendor-defined collection
// with the 9-byte feature report the programming component talks through.
constexpr std::uint16_t kBootLoaderUsagePage = 0xFF00;
constexpr std::uint16_t kBootLoaderUsage = 0x01;

// Unrelated devices: another maker's mouse with the same report shape (but no identity
// string), and a keyboard on its interface 0.
constexpr std::uint16_t kOtherMakerVendorId = 0x046D;
constexpr std::uint16_t kOtherMakerMouseProductId = 0xC08B;
constexpr std::uint16_t kKeyboardVendorId = 0x1A2C;
constexpr std::uint16_t kKeyboardProductId = 0x2124;

// A Windows HID interface path: "\\?\HID#VID_0C45&PID_7058&MI_01&col02#7&2c3d4e5f&0&0001#{...}".
// col is 0 for an interface with a single top-level collection.
std::string windowsPath(std::uint16_t vendorId, std::uint16_t productId, int interface, int col,
                        std::uint32_t instance) {
    char colPart[16] = "";
    if (col > 0) std::snprintf(colPart, sizeof colPart, "&col%02d", col);
    char path[160];
    std::snprintf(path, sizeof path,
                  "\\\\?\\HID#VID_%04X&PID_%04X&MI_%02d%s#7&%08x&0&%04d"
                  "#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  static_cast<unsigned>(vendorId), static_cast<unsigned>(productId), interface,
                  colPart, static_cast<unsigned>(instance), col > 0 ? col - 1 : 0);
    return path;
}

HidInterfaceInfo makeInfo(std::string path, std::uint16_t vendorId, std::uint16_t productId,
                          std::uint16_t usagePage, std::uint16_t usage, int inputLength,
                          int featureLength) {
    HidInterfaceInfo info;
    info.interfaceNumber = device::interfaceNumberFromPath(path).value_or(-1);
    info.path = std::move(path);
    info.vendorId = vendorId;
    info.productId = productId;
    info.usagePage = usagePage;
    info.usage = usage;
    info.inputReportLength = inputLength;
    info.featureReportLength = featureLength;
    return info;
}

// Interface 0 of a virtual mouse: its feature reports reach the mouse, each after the mouse's
// transfer time.
class MouseHandle final : public device::HidHandle {
public:
    MouseHandle(std::shared_ptr<VirtualMouse> mouse, device::Sleeper& wire)
        : mouse_(std::move(mouse)), wire_(wire) {}

    std::optional<int> featureReportLength() override {
        if (!mouse_->plugged()) return std::nullopt;
        return static_cast<int>(device::kFeatureReportSize);
    }
    // A report the mouse did not take reads as a stalled transfer, as hidraw gives it; an
    // unplugged mouse as a device that is gone.
    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        transfer();
        return mouse_->setFeature(report) ? device::HidStatus() : failure();
    }
    device::HidStatus getFeature(std::span<std::uint8_t> report) override {
        transfer();
        return mouse_->getFeature(report) ? device::HidStatus() : failure();
    }
    void cancel() override {}

private:
    device::HidStatus failure() const {
        return device::HidStatus::failed(mouse_->plugged() ? EPIPE : ENODEV);
    }
    void transfer() {
        const auto time = mouse_->timing().transfer;
        if (time.count() > 0) wire_.sleepFor(time);
    }

    std::shared_ptr<VirtualMouse> mouse_;
    device::Sleeper& wire_;
};

// Any other collection: a request to one with feature reports is taken and never answered.
class SilentHandle final : public device::HidHandle {
public:
    explicit SilentHandle(int featureLength) : featureLength_(featureLength) {}

    std::optional<int> featureReportLength() override { return featureLength_; }
    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        if (featureLength_ > 0 && report.size() == static_cast<std::size_t>(featureLength_)) {
            return {};
        }
        return device::HidStatus::failed(EINVAL);
    }
    device::HidStatus getFeature(std::span<std::uint8_t>) override {
        return device::HidStatus::failed(EPIPE);
    }
    void cancel() override {}

private:
    int featureLength_;
};

class HubSubscription final : public device::InputSubscription {
public:
    HubSubscription(std::shared_ptr<VendorInputHub> hub,
                    std::shared_ptr<VendorInputHub::Subscriber> subscriber)
        : hub_(std::move(hub)), subscriber_(std::move(subscriber)) {}
    ~HubSubscription() override { hub_->unsubscribe(subscriber_); }

private:
    std::shared_ptr<VendorInputHub> hub_;
    std::shared_ptr<VendorInputHub::Subscriber> subscriber_;
};

// The lock between the users of one device (its interfaces share it): one holder at a time.
class DeviceLockState {
public:
    // False when the wait ran out.
    bool acquire(const device::LockWait& wait) {
        std::unique_lock lock(mutex_);
        const auto start = std::chrono::steady_clock::now();
        if (!released_.wait_until(lock, start + std::min(wait.noticeAfter, wait.timeout),
                                  [this] { return !held_; })) {
            if (wait.timeout <= wait.noticeAfter) return false;
            if (wait.notice) {
                lock.unlock();
                wait.notice();
                lock.lock();
            }
            if (!released_.wait_until(lock, start + wait.timeout, [this] { return !held_; })) {
                return false;
            }
        }
        held_ = true;
        return true;
    }

    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

class VirtualDeviceGuard final : public device::DeviceGuard {
public:
    explicit VirtualDeviceGuard(std::shared_ptr<DeviceLockState> state)
        : state_(std::move(state)) {}
    ~VirtualDeviceGuard() override { state_->release(); }

private:
    std::shared_ptr<DeviceLockState> state_;
};

}  // namespace

struct VirtualHidBackend::Impl {
    struct Entry {
        HidInterfaceInfo info;
        std::shared_ptr<VirtualMouse> mouse;  // null for interfaces added with addInterface
        bool mouseCollection = false;         // interface 0: feature reports reach the mouse
        // The boot loader's interface: present instead of the mouse's while the mouse presents
        // itself as its boot loader; its feature reports reach the mouse too.
        bool bootLoader = false;
        std::vector<std::uint8_t> identityString;  // of an added interface
        std::shared_ptr<DeviceLockState> lock;     // shared by the interfaces of one device
    };

    // Whether the interface is on the bus: its mouse is plugged in and presents the identity the
    // interface belongs to (the mouse's, or its boot loader's).
    static bool present(const Entry& entry) {
        if (!entry.mouse) return true;
        return entry.mouse->plugged() && entry.mouse->presentsBootLoader() == entry.bootLoader;
    }

    // Null when there is no such interface, or it is not present; error then says which
    // (ENOENT, ENODEV).
    const Entry* find(const std::string& path, int* error = nullptr) const {
        const std::string wanted = device::toLowerAscii(path);
        for (const Entry& entry : entries) {
            if (device::toLowerAscii(entry.info.path) != wanted) continue;
            if (!present(entry)) {
                if (error) *error = ENODEV;
                return nullptr;
            }
            return &entry;
        }
        if (error) *error = ENOENT;
        return nullptr;
    }

    mutable std::mutex mutex;  // guards entries, mice and wire
    std::vector<Entry> entries;
    device::SystemSleeper ownWire;
    device::Sleeper* wire = &ownWire;  // spends the mice's transfer times
    int mice = 0;
    // Shared with the mice's sinks and the subscriptions, which may outlive the backend.
    std::shared_ptr<VendorInputHub> hub = std::make_shared<VendorInputHub>();
};

VirtualHidBackend::VirtualHidBackend(bool withUnrelatedDevices) : impl_(std::make_unique<Impl>()) {
    if (!withUnrelatedDevices) return;
    addInterface(makeInfo(
        windowsPath(kOtherMakerVendorId, kOtherMakerMouseProductId, 0, 0, 0x3f2e1d0c),
        kOtherMakerVendorId, kOtherMakerMouseProductId, kGenericDesktop, device::kMouseUsage,
        kMouseInputLength, static_cast<int>(device::kFeatureReportSize)));
    addInterface(makeInfo(windowsPath(kKeyboardVendorId, kKeyboardProductId, 0, 0, 0x1d2c3b4a),
                          kKeyboardVendorId, kKeyboardProductId, kGenericDesktop, kKeyboardUsage,
                          kKeyboardInputLength, 0));
}

// The mice keep their sinks, which hold the hub rather than the backend, so a mouse that
// outlives its backend still has somewhere harmless to send its reports.
VirtualHidBackend::~VirtualHidBackend() = default;

std::string VirtualHidBackend::addMouse(std::shared_ptr<VirtualMouse> mouse) {
    const VirtualMouseConfig& config = mouse->config();
    const std::uint16_t vid = config.vendorId;
    const std::uint16_t pid = config.productId;

    std::lock_guard lock(impl_->mutex);
    const auto n = static_cast<std::uint32_t>(impl_->mice++);
    const std::uint32_t instance0 = 0x1a2b3c4d + 0x00110011 * n;
    const std::uint32_t instance1 = 0x2c3d4e5f + 0x00110011 * n;

    const std::string mousePath = windowsPath(vid, pid, 0, 0, instance0);
    const std::string vendorPath = windowsPath(vid, pid, 1, 3, instance1);
    const auto deviceLock = std::make_shared<DeviceLockState>();
    impl_->entries.push_back(
        {makeInfo(mousePath, vid, pid, kGenericDesktop, device::kMouseUsage, kMouseInputLength,
                  static_cast<int>(device::kFeatureReportSize)),
         mouse,
         true,
         false,
         {},
         deviceLock});
    impl_->entries.push_back({makeInfo(windowsPath(vid, pid, 1, 1, instance1), vid, pid,
                                       kGenericDesktop, kKeyboardUsage, kKeyboardInputLength, 0),
                              mouse,
                              false,
                              false,
                              {},
                              deviceLock});
    impl_->entries.push_back({makeInfo(windowsPath(vid, pid, 1, 2, instance1), vid, pid,
                                       kConsumerPage, kConsumerControl, kConsumerInputLength, 0),
                              mouse,
                              false,
                              false,
                              {},
                              deviceLock});
    impl_->entries.push_back({makeInfo(vendorPath, vid, pid, device::kVendorUsagePage,
                                       device::kVendorUsage, kVendorInputLength, 0),
                              mouse,
                              false,
                              false,
                              {},
                              deviceLock});
    namespace bl = firmware::bootloader;
    impl_->entries.push_back(
        {makeInfo(windowsPath(bl::kSonixVendorId, bl::kBootLoaderProductId, 0, 0, instance0),
                  bl::kSonixVendorId, bl::kBootLoaderProductId, kBootLoaderUsagePage,
                  kBootLoaderUsage, 0, static_cast<int>(device::kFeatureReportSize)),
         mouse,
         false,
         true,
         {},
         deviceLock});

    mouse->setNotificationSink(
        [hub = impl_->hub, vendorPath](std::span<const std::uint8_t> report) {
            hub->deliver(vendorPath, report);
        });
    return mousePath;
}

void VirtualHidBackend::setWireSleeper(device::Sleeper& sleeper) {
    std::lock_guard lock(impl_->mutex);
    impl_->wire = &sleeper;
}

void VirtualHidBackend::addInterface(const HidInterfaceInfo& info,
                                     std::vector<std::uint8_t> identityString) {
    std::lock_guard lock(impl_->mutex);
    impl_->entries.push_back({info, nullptr, false, false, std::move(identityString),
                              std::make_shared<DeviceLockState>()});
}

std::vector<HidInterfaceInfo> VirtualHidBackend::enumerate() {
    std::lock_guard lock(impl_->mutex);
    std::vector<HidInterfaceInfo> present;
    for (const Impl::Entry& entry : impl_->entries) {
        if (Impl::present(entry)) present.push_back(entry.info);
    }
    return present;
}

device::HidOpenResult VirtualHidBackend::open(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    int error = 0;
    const Impl::Entry* entry = impl_->find(path, &error);
    if (!entry) return device::HidStatus::failed(error);
    if (entry->mouseCollection || entry->bootLoader) {
        return device::HidOpenResult(std::make_unique<MouseHandle>(entry->mouse, *impl_->wire));
    }
    return device::HidOpenResult(std::make_unique<SilentHandle>(entry->info.featureReportLength));
}

device::DeviceLockResult VirtualHidBackend::lockDevice(const std::string& path,
                                                       const device::LockWait& wait) {
    std::shared_ptr<DeviceLockState> state;
    {
        std::lock_guard lock(impl_->mutex);
        int error = 0;
        const Impl::Entry* entry = impl_->find(path, &error);
        if (!entry) return {nullptr, device::HidStatus::failed(error)};
        state = entry->lock;
    }
    if (!state->acquire(wait)) return {nullptr, device::HidStatus::failed(ETIMEDOUT)};
    return {std::make_unique<VirtualDeviceGuard>(std::move(state)), {}};
}

std::optional<std::vector<std::uint8_t>> VirtualHidBackend::indexedString(const std::string& path,
                                                                          int index) {
    if (index != device::kIdentityStringIndex) return std::nullopt;
    std::lock_guard lock(impl_->mutex);
    const Impl::Entry* entry = impl_->find(path);
    if (!entry || entry->bootLoader) return std::nullopt;  // the boot loader has no such string
    const std::vector<std::uint8_t>& text =
        entry->mouse ? entry->mouse->config().identityString : entry->identityString;
    if (text.empty()) return std::nullopt;
    return text;
}

std::unique_ptr<device::InputSubscription> VirtualHidBackend::subscribeVendorInput(
    device::InputReportHandler handler) {
    auto subscriber = impl_->hub->subscribe(std::move(handler));
    return std::make_unique<HubSubscription>(impl_->hub, std::move(subscriber));
}

}  // namespace tq58n::emulator
