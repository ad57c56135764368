#include "platform/descriptor_file.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/unique_fd.h"
#include "platform/report_descriptor.h"

namespace tq58n::platform {

namespace {

DescriptorBytes failure(const std::string& path, const std::string& why) {
    return DescriptorBytes{.bytes = {}, .error = "Cannot read " + path + ": " + why + "."};
}

DescriptorBytes fromHidraw(const std::string& path, int fd) {
    int size = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) {
        return failure(path, "it is a device node but not a hidraw node");
    }
    hidraw_report_descriptor descriptor{};
    if (size < 0 || static_cast<std::size_t>(size) > sizeof(descriptor.value)) {
        return failure(path, "the device gives an impossible descriptor size");
    }
    descriptor.size = static_cast<__u32>(size);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) return failure(path, std::strerror(errno));
    return DescriptorBytes{.bytes = {descriptor.value, descriptor.value + size}, .error = {}};
}

DescriptorBytes fromFile(const std::string& path, int fd) {
    DescriptorBytes result;
    std::uint8_t chunk[4096];
    // One byte beyond the limit tells an oversized file from one of exactly the limit.
    while (result.bytes.size() <= kMaxReportDescriptorSize) {
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(path, std::strerror(errno));
        if (got == 0) return result;
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
    return failure(path, "it is larger than any HID report descriptor (" +
                             std::to_string(kMaxReportDescriptorSize) + " bytes)");
}

}  // namespace

DescriptorBytes readReportDescriptorFile(const std::string& path) {
    // Non-blocking, so that a FIFO or a hidraw node without input never hangs the open.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return failure(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) < 0) return failure(path, std::strerror(errno));
    if (S_ISCHR(info.st_mode)) return fromHidraw(path, fd.get());
    if (!S_ISREG(info.st_mode)) return failure(path, "it is not a regular file or a hidraw node");
    return fromFile(path, fd.get());
}

}  // namespace tq58n::platform
