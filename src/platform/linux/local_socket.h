#pragma once
// The few steps every local socket of the program shares: the instance channel, the change
// notices and the shared virtual mouse all speak over Unix sockets between processes of one
// user, and each refuses a peer that belongs to another user.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace tq58n::platform::local_socket {

// Fills address for the socket at path; false when the path is empty or too long for one.
inline bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the process at the other end of a connected socket runs as this process's user.
inline bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::geteuid();
}

// The one byte a sender of this user sends after connecting, waited for at most waitMs;
// nothing for another user's process, a sender that stays silent or one that hangs up.
inline std::optional<std::uint8_t> readByteFromThisUser(int peer, int waitMs) {
    if (!peerIsThisUser(peer)) return std::nullopt;
    pollfd wait{peer, POLLIN, 0};
    if (::poll(&wait, 1, waitMs) != 1) return std::nullopt;
    std::uint8_t byte = 0;
    if (::recv(peer, &byte, 1, MSG_DONTWAIT) != 1) return std::nullopt;
    return byte;
}

}  // namespace tq58n::platform::local_socket
