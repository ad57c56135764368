// Locks with flock(2): they belong to the open file description, so each FileLock opens the file
// itself, and the kernel drops them when the last descriptor closes, also when a process dies.

#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/linux/unique_fd.h"

namespace tq58n::platform {

namespace {

// How often a busy lock is asked again.
constexpr std::chrono::milliseconds kRetryInterval{2};

class FlockFileLock final : public FileLock {
public:
    explicit FlockFileLock(UniqueFd fd) : fd_(std::move(fd)) {}

private:
    UniqueFd fd_;  // closing it releases the lock
};

// 0 when locked, else the errno of the attempt.
int tryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

UniqueFd openForLock(const std::string& path, bool create) {
    // A device node opens without blocking and without read rights being needed for the lock.
    const int flags = create ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    return UniqueFd(::open(path.c_str(), flags, 0600));
}

}  // namespace

FileLockResult lockFile(const std::string& path, const device::LockWait& wait, bool create) {
    UniqueFd fd = openForLock(path, create);
    if (!fd) return {nullptr, device::HidStatus::failed(errno)};
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        const int error = tryLock(fd.get());
        if (error == 0) return {std::make_unique<FlockFileLock>(std::move(fd)), {}};
        if (error != EWOULDBLOCK) return {nullptr, device::HidStatus::failed(error)};
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= wait.timeout) return {nullptr, device::HidStatus::failed(ETIMEDOUT)};
        if (!told && waited >= wait.noticeAfter) {
            told = true;
            if (wait.notice) wait.notice();
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

FileLockResult tryLockFile(const std::string& path) {
    UniqueFd fd = openForLock(path, true);
    if (!fd) return {nullptr, device::HidStatus::failed(errno)};
    if (const int error = tryLock(fd.get()); error != 0) {
        return {nullptr, device::HidStatus::failed(error)};
    }
    return {std::make_unique<FlockFileLock>(std::move(fd)), {}};
}

}  // namespace tq58n::platform
