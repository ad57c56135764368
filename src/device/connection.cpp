/*
 * Keeps the connected mouse's path and identity behind one mutex; each getter returns a copy taken
 * under the lock, so no caller ever reads a half-written value.
 */
#include "device/connection.h"

#include <utility>

namespace tq58n::device {

std::string Connection::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

void Connection::setDevicePath(std::string path) {
    std::lock_guard lock(mutex_);
    devicePath_ = std::move(path);
}

MouseIdentity Connection::identity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void Connection::setIdentity(const MouseIdentity& identity) {
    std::lock_guard lock(mutex_);
    identity_ = identity;
}

}  // namespace tq58n::device
