#pragma once
// Exclusive advisory locks on files, held while the object lives. The lock belongs to the
// object's own opening of the file: a second lock on the same file waits even in the same
// process, and a process that ends, however it ends, releases its locks.

#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace tq58n::platform {

class FileLock {
public:
    virtual ~FileLock() = default;
};

struct [[nodiscard]] FileLockResult {
    std::unique_ptr<FileLock> lock;  // null on failure
    device::HidStatus status;        // then: the system's reason (ETIMEDOUT after the wait)
};

// Locks path, waiting as `wait` says while another holder has it. With create, a missing file
// is made (mode 0600); without, path must exist (a device node, for example).
FileLockResult lockFile(const std::string& path, const device::LockWait& wait, bool create);

// Locks path (created when missing) only when nobody holds it; EWOULDBLOCK when somebody does.
FileLockResult tryLockFile(const std::string& path);

}  // namespace tq58n::platform
