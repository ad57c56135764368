// The instance channel over a Unix socket. Whoever holds the lock file is the running instance
// and listens on the socket; other processes connect, send one byte and hang up. A connection
// refused (no listener, or a socket left by a crashed instance) drops the request.

#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/linux/local_socket.h"
#include "platform/linux/unique_fd.h"

namespace tq58n::platform {
namespace {

// How long the running instance waits for the byte of a sender that has just connected.
constexpr int kRequestWaitMs = 200;

bool knownRequest(std::uint8_t byte) {
    return byte == static_cast<std::uint8_t>(InstanceRequest::Quit) ||
           byte == static_cast<std::uint8_t>(InstanceRequest::ComeToFront) ||
           byte == static_cast<std::uint8_t>(InstanceRequest::Reload);
}

class SocketInstanceChannel final : public InstanceChannel {
public:
    explicit SocketInstanceChannel(const std::filesystem::path& folder)
        : lockPath_(folder / "instance.lock"), socketPath_(folder / "instance.socket") {}

    bool claim() override {
        if (listener_) return true;
        UniqueFd lock(::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;
        sockaddr_un address{};
        if (!local_socket::fillAddress(socketPath_.string(), address)) return false;
        // The lock is ours, so a socket file left behind belongs to an instance that ended.
        ::unlink(socketPath_.c_str());
        UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!listener ||
            ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                0 ||
            ::listen(listener.get(), 8) != 0) {
            return false;
        }
        lock_ = std::move(lock);
        listener_ = std::move(listener);
        return true;
    }

    bool send(InstanceRequest request) override {
        sockaddr_un address{};
        if (!local_socket::fillAddress(socketPath_.string(), address)) return false;
        UniqueFd peer(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        if (!peer || ::connect(peer.get(), reinterpret_cast<const sockaddr*>(&address),
                               sizeof address) != 0) {
            return false;
        }
        const auto byte = static_cast<std::uint8_t>(request);
        return ::send(peer.get(), &byte, 1, MSG_NOSIGNAL) == 1;
    }

    int fd() const override { return listener_.get(); }

    std::vector<InstanceRequest> takeRequests() override {
        std::vector<InstanceRequest> requests;
        if (!listener_) return requests;
        for (;;) {
            UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer) break;
            if (auto request = readRequest(peer.get())) requests.push_back(*request);
        }
        return requests;
    }

private:
    static std::optional<InstanceRequest> readRequest(int peer) {
        // Only processes of this user may steer the running instance.
        const auto byte = local_socket::readByteFromThisUser(peer, kRequestWaitMs);
        if (!byte || !knownRequest(*byte)) return std::nullopt;
        return static_cast<InstanceRequest>(*byte);
    }

    std::filesystem::path lockPath_;
    std::filesystem::path socketPath_;
    UniqueFd lock_;
    UniqueFd listener_;
};

}  // namespace

InstanceChannelResult makeSystemInstanceChannel(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {nullptr, "Cannot create " + folder.string() + ": " + std::strerror(errno) + "."};
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return {nullptr, folder.string() +
                             " is not a folder private to this user; remove it and start again."};
    }
    return {std::make_unique<SocketInstanceChannel>(folder), {}};
}

std::filesystem::path instanceFolder(const std::optional<std::filesystem::path>& runtimeFolder) {
    if (runtimeFolder) return *runtimeFolder / "tq58n";
    return std::filesystem::temp_directory_path() / ("tq58n-" + std::to_string(::geteuid()));
}

std::filesystem::path executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace tq58n::platform
