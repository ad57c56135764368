#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tq58n::platform {

namespace {

class FlockFileLock final : public FileLock {
public:
    explicit FlockFileLock(int fd) : fd_(fd) {}
    ~FlockFileLock() override { ::close(fd_); }  // closing releases the lock

private:
    int fd_;
};

}  // namespace

std::unique_ptr<FileLock> lockFile(const std::string& lockPath, std::string& error) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open '" + lockPath + "': " + std::strerror(errno);
        return nullptr;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = "cannot lock '" + lockPath + "': " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FlockFileLock>(fd);
}

}  // namespace tq58n::platform
