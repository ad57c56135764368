#include "platform/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace tq58n::platform {
namespace {

class EventFdWake final : public WakeEvent {
public:
    explicit EventFdWake(UniqueFd fd) : fd_(std::move(fd)) {}
    int fd() const override { return fd_.get(); }
    void signal() override {
        const std::uint64_t one = 1;
        // A full counter is still readable, which is all a wake needs.
        (void)!::write(fd_.get(), &one, sizeof one);
    }
    void clear() override {
        std::uint64_t count = 0;
        (void)!::read(fd_.get(), &count, sizeof count);
    }

private:
    UniqueFd fd_;
};

class SignalFdStop final : public StopSignals {
public:
    explicit SignalFdStop(UniqueFd fd) : fd_(std::move(fd)) {}
    int fd() const override { return fd_.get(); }

private:
    UniqueFd fd_;
};

}  // namespace

std::unique_ptr<WakeEvent> makeWakeEvent(std::string& error) {
    UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd) {
        error = std::string("Cannot make an event descriptor: ") + std::strerror(errno) + ".";
        return nullptr;
    }
    return std::make_unique<EventFdWake>(std::move(fd));
}

std::unique_ptr<StopSignals> makeStopSignals(std::string& error) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (const int failed = ::pthread_sigmask(SIG_BLOCK, &signals, nullptr); failed != 0) {
        error = std::string("Cannot block the stop signals: ") + std::strerror(failed) + ".";
        return nullptr;
    }
    UniqueFd fd(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd) {
        error = std::string("Cannot watch the stop signals: ") + std::strerror(errno) + ".";
        return nullptr;
    }
    return std::make_unique<SignalFdStop>(std::move(fd));
}

std::optional<std::size_t> waitReadable(std::span<const int> fds) {
    std::vector<pollfd> polled;
    for (const int fd : fds) polled.push_back({fd, POLLIN, 0});
    for (;;) {
        const int ready = ::poll(polled.data(), polled.size(), -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::nullopt;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) return i;
        }
    }
}

}  // namespace tq58n::platform
