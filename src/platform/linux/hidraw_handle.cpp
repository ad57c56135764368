// Feature reports over hidraw. With report ID 0 the buffer is {0, d1..d8}: usbhid drops the id
// byte and sends the eight data bytes as a Feature SET_REPORT, and a GET_REPORT lands its data
// after the id byte, which is the layout of HidD_SetFeature/HidD_GetFeature that the device link
// is written for.

#include "platform/linux/hidraw_handle.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/linux/unique_fd.h"
#include "platform/report_descriptor.h"

namespace tq58n::platform {

namespace {

// The ioctl encodes the buffer length in 14 bits.
constexpr std::size_t kMaxIoctlLength = (1u << 14) - 1;

int retryOnInterrupt(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

class HidrawHandle final : public device::HidHandle {
public:
    explicit HidrawHandle(UniqueFd fd) : fd_(std::move(fd)) {}

    std::optional<int> featureReportLength() override {
        int size = 0;
        if (::ioctl(fd_.get(), HIDIOCGRDESCSIZE, &size) < 0) return std::nullopt;
        hidraw_report_descriptor descriptor{};
        if (size < 0 || static_cast<std::size_t>(size) > sizeof(descriptor.value)) {
            return std::nullopt;
        }
        descriptor.size = static_cast<__u32>(size);
        if (::ioctl(fd_.get(), HIDIOCGRDESC, &descriptor) < 0) return std::nullopt;
        const ReportDescriptorParse parsed = parseReportDescriptor(
            std::span<const std::uint8_t>(descriptor.value, static_cast<std::size_t>(size)));
        if (!parsed.ok()) return std::nullopt;
        // One node carries every collection of the interface, so an exchange carries the
        // interface's largest feature report; for the mouse's interface 0, whose one collection
        // has the unnumbered 8-byte report, that is 9.
        return parsed.summary.largestFeatureLength;
    }

    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        if (report.empty() || report.size() > kMaxIoctlLength) {
            return device::HidStatus::failed(EINVAL);
        }
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        if (retryOnInterrupt(fd_.get(), HIDIOCSFEATURE(buffer.size()), buffer.data()) < 0) {
            return device::HidStatus::failed(errno);
        }
        return {};
    }

    device::HidStatus getFeature(std::span<std::uint8_t> report) override {
        if (report.empty() || report.size() > kMaxIoctlLength) {
            return device::HidStatus::failed(EINVAL);
        }
        const int got = retryOnInterrupt(fd_.get(), HIDIOCGFEATURE(report.size()), report.data());
        if (got < 0) return device::HidStatus::failed(errno);
        // A shorter answer leaves no stale bytes behind it.
        const auto filled = std::min(static_cast<std::size_t>(got), report.size());
        std::fill(report.begin() + static_cast<std::ptrdiff_t>(filled), report.end(), 0);
        return {};
    }

    // Feature ioctls complete before they return: nothing is ever pending.
    void cancel() override {}

private:
    UniqueFd fd_;
};

}  // namespace

device::HidOpenResult openHidraw(const std::string& devnode) {
    UniqueFd fd(::open(devnode.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return device::HidStatus::failed(errno);
    // Only a hidraw node answers this; anything else never sees a feature ioctl.
    hidraw_devinfo info{};
    struct stat status {};
    if (::fstat(fd.get(), &status) < 0 || !S_ISCHR(status.st_mode) ||
        ::ioctl(fd.get(), HIDIOCGRAWINFO, &info) < 0) {
        return device::HidStatus::failed(ENODEV);
    }
    return device::HidOpenResult(std::make_unique<HidrawHandle>(std::move(fd)));
}

}  // namespace tq58n::platform
