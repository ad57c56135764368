#pragma once
// An exclusive advisory lock on a file, held while the object lives; another process asking
// for the same lock waits until it is released.

#include <memory>
#include <string>

namespace tq58n::platform {

class FileLock {
public:
    virtual ~FileLock() = default;
};

// Locks lockPath (created when missing). Null with error set when it cannot be opened.
std::unique_ptr<FileLock> lockFile(const std::string& lockPath, std::string& error);

}  // namespace tq58n::platform
