// Change notices over Unix sockets, one per listener, in a folder private to the user. A
// listener binds under a hidden name, listens, then renames its socket into place, so a sender
// never finds a socket that refuses connections unless its listener has ended.

#include "platform/change_notices.h"

#include <poll.h>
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

// How long a listener waits for the byte of a sender that has just connected.
constexpr int kNoticeWaitMs = 200;

std::filesystem::path listenersFolder(const std::filesystem::path& instanceFolder) {
    return instanceFolder / "listeners";
}

// Creates the folder with mode 0700 when missing; an empty text when it is this user's alone.
std::string privateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "Cannot create " + folder.string() + ": " + std::strerror(errno) + ".";
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return folder.string() +
               " is not a folder private to this user; remove it and start again.";
    }
    return {};
}

std::optional<InstanceRequest> readNotice(int peer) {
    // Only processes of this user may make a watcher read the mouse again.
    const auto byte = local_socket::readByteFromThisUser(peer, kNoticeWaitMs);
    if (byte != static_cast<std::uint8_t>(InstanceRequest::Reload)) return std::nullopt;
    return InstanceRequest::Reload;
}

class SocketChangeListener final : public ChangeListener {
public:
    SocketChangeListener(std::filesystem::path path, UniqueFd listener)
        : path_(std::move(path)), listener_(std::move(listener)) {}
    ~SocketChangeListener() override { ::unlink(path_.c_str()); }
    SocketChangeListener(const SocketChangeListener&) = delete;
    SocketChangeListener& operator=(const SocketChangeListener&) = delete;

    int fd() const override { return listener_.get(); }

    std::vector<InstanceRequest> takeNotices() override {
        std::vector<InstanceRequest> notices;
        for (;;) {
            UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer) break;
            if (auto notice = readNotice(peer.get())) notices.push_back(*notice);
        }
        return notices;
    }

private:
    std::filesystem::path path_;
    UniqueFd listener_;
};

// Sends one byte to the socket at path; the errno of a failed connection, 0 when sent.
int sendNotice(const std::filesystem::path& path, InstanceRequest notice) {
    sockaddr_un address{};
    if (!local_socket::fillAddress(path.string(), address)) return ENAMETOOLONG;
    // Non-blocking, so that a listener that stopped accepting never holds the sender up.
    UniqueFd peer(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!peer) return errno;
    if (::connect(peer.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return errno;
    }
    const auto byte = static_cast<std::uint8_t>(notice);
    return ::send(peer.get(), &byte, 1, MSG_NOSIGNAL) == 1 ? 0 : errno;
}

}  // namespace

ChangeListenerResult listenForChanges(const std::filesystem::path& instanceFolder) {
    return listenForChanges(instanceFolder, std::to_string(::getpid()));
}

ChangeListenerResult listenForChanges(const std::filesystem::path& instanceFolder,
                                      const std::string& name) {
    for (const auto& folder : {instanceFolder, listenersFolder(instanceFolder)}) {
        if (std::string error = privateFolder(folder); !error.empty()) return {nullptr, error};
    }
    const auto path = listenersFolder(instanceFolder) / name;
    const auto hidden = listenersFolder(instanceFolder) / ("." + name);
    sockaddr_un address{};
    if (!local_socket::fillAddress(hidden.string(), address)) {
        return {nullptr, "The path " + hidden.string() + " is too long for a socket."};
    }
    // Left by an earlier process with the same id.
    ::unlink(hidden.c_str());
    UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 8) != 0 || ::rename(hidden.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(hidden.c_str());
        return {nullptr, "Cannot listen on " + path.string() + ": " + reason + "."};
    }
    return {std::make_unique<SocketChangeListener>(path, std::move(listener)), {}};
}

std::size_t notifyListeners(const std::filesystem::path& instanceFolder, InstanceRequest notice) {
    const auto folder = listenersFolder(instanceFolder);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return 0;
    }
    std::size_t reached = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto& path = entry.path();
        // Hidden names are sockets not yet listening.
        if (path.filename().string().starts_with('.')) continue;
        struct stat socketInfo {};
        if (::lstat(path.c_str(), &socketInfo) != 0 || !S_ISSOCK(socketInfo.st_mode)) continue;
        const int result = sendNotice(path, notice);
        if (result == 0) {
            ++reached;
        } else if (result == ECONNREFUSED) {
            // Its listener ended without removing it.
            ::unlink(path.c_str());
        }
    }
    return reached;
}

}  // namespace tq58n::platform
