// hidraw gives one input report per read(). Numbered reports start with their id; unnumbered
// ones carry no id byte, so a 0 is put in front to give the handler the layout Windows' raw input
// gives. All collections of an interface share the node, so reports are kept only when their id
// belongs to the vendor collection.

#include "platform/linux/vendor_input_reader.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>
#include <vector>

#include "platform/linux/hidraw_enumeration.h"
#include "platform/linux/unique_fd.h"

namespace tq58n::platform {

namespace {

constexpr std::uint16_t kVendorUsagePage = 0xFF23;
constexpr std::uint16_t kVendorUsage = 1;
// Without a udev monitor, nodes that appear are found by looking again this often.
constexpr int kRescanIntervalMs = 2000;
// The largest report hidraw hands over (HID_MAX_BUFFER_SIZE).
constexpr std::size_t kMaxReportSize = 16384;
// Reports taken from one node before the others get their turn.
constexpr int kMaxReadsPerWake = 64;
constexpr int kMaxMonitorEventsPerWake = 256;

struct VendorNode {
    std::string devnode;
    UniqueFd fd;
    bool numbered = false;
    std::vector<std::uint8_t> reportIds;  // input report ids of the vendor collection
};

std::optional<std::vector<std::uint8_t>> vendorInputIds(const HidrawDevice& device) {
    for (const auto& collection : device.descriptor.collections) {
        if (collection.usagePage == kVendorUsagePage && collection.usage == kVendorUsage &&
            !collection.inputReportIds.empty()) {
            return collection.inputReportIds;
        }
    }
    return std::nullopt;
}

// A libudev monitor of hidraw arrivals and removals; absent where netlink is not available.
class HidrawMonitor {
public:
    HidrawMonitor() {
        udev_ = udev_new();
        if (!udev_) return;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_ ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            release();
        }
    }
    ~HidrawMonitor() { release(); }
    HidrawMonitor(const HidrawMonitor&) = delete;
    HidrawMonitor& operator=(const HidrawMonitor&) = delete;

    int fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

    void drain() {
        for (int i = 0; monitor_ && i < kMaxMonitorEventsPerWake; ++i) {
            udev_device* device = udev_monitor_receive_device(monitor_);
            if (!device) return;
            udev_device_unref(device);
        }
    }

private:
    void release() {
        if (monitor_) udev_monitor_unref(monitor_);
        if (udev_) udev_unref(udev_);
        monitor_ = nullptr;
        udev_ = nullptr;
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

class VendorInputReader final : public device::InputSubscription {
public:
    VendorInputReader(SysfsLayout layout, device::InputReportHandler handler)
        : layout_(std::move(layout)),
          handler_(std::move(handler)),
          stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (stop_) thread_ = std::thread([this] { run(); });
    }

    ~VendorInputReader() override {
        if (!thread_.joinable()) return;
        const std::uint64_t one = 1;
        // An eventfd write of 8 bytes cannot fail short; the thread wakes and ends.
        [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof(one));
        thread_.join();
    }

    VendorInputReader(const VendorInputReader&) = delete;
    VendorInputReader& operator=(const VendorInputReader&) = delete;

private:
    void run() {
        HidrawMonitor monitor;
        rescan();
        std::vector<pollfd> polled;
        while (true) {
            polled.clear();
            polled.push_back({stop_.get(), POLLIN, 0});
            polled.push_back({monitor.fd(), POLLIN, 0});  // a negative fd is skipped by poll
            for (const auto& node : nodes_) polled.push_back({node.fd.get(), POLLIN, 0});
            const int ready =
                ::poll(polled.data(), polled.size(), monitor.fd() >= 0 ? -1 : kRescanIntervalMs);
            if (ready < 0 && errno != EINTR) return;
            if (polled[0].revents != 0) return;
            bool changed = ready == 0;  // the rescan interval passed
            if (polled[1].revents != 0) {
                monitor.drain();
                changed = true;
            }
            std::vector<std::string> gone;
            for (std::size_t i = 0; i < nodes_.size(); ++i) {
                if (polled[i + 2].revents != 0 && !readReports(nodes_[i])) {
                    gone.push_back(nodes_[i].devnode);
                }
            }
            std::erase_if(nodes_, [&](const VendorNode& node) {
                return std::find(gone.begin(), gone.end(), node.devnode) != gone.end();
            });
            if (changed) rescan();
        }
    }

    // False when the node has gone (unplugged) and is to be closed.
    bool readReports(VendorNode& node) {
        for (int i = 0; i < kMaxReadsPerWake; ++i) {
            // Room for the id byte put in front of an unnumbered report.
            const ssize_t got = ::read(node.fd.get(), buffer_.data() + 1, kMaxReportSize);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) return true;
            if (got <= 0) return false;
            deliver(node, static_cast<std::size_t>(got));
        }
        return true;
    }

    void deliver(const VendorNode& node, std::size_t length) {
        std::span<const std::uint8_t> report;
        if (node.numbered) {
            report = std::span<const std::uint8_t>(buffer_.data() + 1, length);
        } else {
            buffer_[0] = 0;
            report = std::span<const std::uint8_t>(buffer_.data(), length + 1);
        }
        if (std::find(node.reportIds.begin(), node.reportIds.end(), report[0]) ==
            node.reportIds.end()) {
            return;
        }
        handler_(node.devnode, report);
    }

    void rescan() {
        std::vector<VendorNode> current;
        for (const HidrawDevice& device : enumerateHidraw(layout_)) {
            const auto ids = vendorInputIds(device);
            if (!ids) continue;
            const auto open = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& node) {
                return node.devnode == device.devnode;
            });
            if (open != nodes_.end()) {
                current.push_back(std::move(*open));
                continue;
            }
            UniqueFd fd(::open(device.devnode.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
            if (!fd) continue;  // no access: the permission message of `list` explains it
            current.push_back(VendorNode{.devnode = device.devnode,
                                         .fd = std::move(fd),
                                         .numbered = device.descriptor.usesReportIds,
                                         .reportIds = *ids});
        }
        nodes_ = std::move(current);
    }

    const SysfsLayout layout_;
    const device::InputReportHandler handler_;
    UniqueFd stop_;
    // Used by the reader thread only.
    std::vector<VendorNode> nodes_;
    std::array<std::uint8_t, kMaxReportSize + 1> buffer_{};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<device::InputSubscription> startVendorInputReader(
    SysfsLayout layout, device::InputReportHandler handler) {
    return std::make_unique<VendorInputReader>(std::move(layout), std::move(handler));
}

}  // namespace tq58n::platform
