/*
 * Sends and receives whole messages on the shared backend's seqpacket socket, one send or recv per
 * message, retried only when a signal interrupts the call.
 */
#include "platform/linux/backend_messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tq58n::platform::sharing {

bool sendMessage(int fd, const std::vector<std::uint8_t>& message) {
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL turns a gone peer into an error instead of SIGPIPE; a short send also
        // counts as failure.
        sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(message.size());
}

std::optional<std::vector<std::uint8_t>> receiveMessage(int fd) {
    std::vector<std::uint8_t> buffer(kMaxMessage);
    ssize_t got = 0;
    do {
        got = ::recv(fd, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    // 0 is an orderly hangup by the peer.
    if (got <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
}

}  // namespace tq58n::platform::sharing
