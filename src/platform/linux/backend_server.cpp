// The serving side of a shared backend: an accept thread, and one thread per client that answers
// its requests in order on the served backend. What a client opened, locked or subscribed to is
// released when it hangs up, also when it was killed.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "platform/backend_sharing.h"
#include "platform/linux/backend_messages.h"
#include "platform/linux/local_socket.h"
#include "platform/linux/unique_fd.h"

namespace tq58n::platform {

namespace {

using sharing::Kind;
using sharing::Reader;
using sharing::Writer;

// A client may not make the server wait longer than this for one lock.
constexpr std::uint32_t kLongestLockWaitMs = 60'000;

// Shared between the server's list and the client's own thread, whose closure keeps it alive while
// it serves; done is set by that thread as its last step.
struct Client {
    UniqueFd fd;
    std::mutex sendMutex;  // replies and pushed input reports go out whole, one at a time
    std::thread thread;
    bool done = false;  // guarded by the server's mutex

    // Replies, LockWaiting notices and pushed reports come from different threads; the mutex keeps
    // them from interleaving on the socket.
    bool send(const Writer& message) {
        std::lock_guard lock(sendMutex);
        return sharing::sendMessage(fd.get(), message.message());
    }
};

// What one client holds on the served backend.
struct ClientState {
    // Handles and locks draw ids from the same nextId, so an id names at most one of them.
    std::map<std::uint32_t, std::unique_ptr<device::HidHandle>> handles;
    std::map<std::uint32_t, std::unique_ptr<device::DeviceGuard>> locks;
    std::unique_ptr<device::InputSubscription> subscription;
    // Starts at 1; failure replies put 0 where an id would go.
    std::uint32_t nextId = 1;

    // Runs when serve leaves its inner scope, before the client is marked done; the subscription
    // goes first so its callback, which refers to the Client, stops, then locks are released and
    // handles closed.
    ~ClientState() {
        subscription.reset();  // no report is pushed to the client afterwards
        locks.clear();
        handles.clear();
    }
};

class SocketBackendServer final : public BackendServer {
public:
    SocketBackendServer(device::HidBackend& backend, std::string socketPath, PressHandler press,
                        UniqueFd listener, UniqueFd wakeRead, UniqueFd wakeWrite)
        : backend_(backend),
          socketPath_(std::move(socketPath)),
          press_(std::move(press)),
          listener_(std::move(listener)),
          wakeRead_(std::move(wakeRead)),
          wakeWrite_(std::move(wakeWrite)) {
        // Started last, after every member is set.
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }

    // Unlike finish, does not wait for clients to leave: after accepting stops, every client
    // socket is shut down so its thread's receive returns, then all threads are joined.
    ~SocketBackendServer() override {
        stopAccepting();
        std::list<std::shared_ptr<Client>> clients;
        {
            std::lock_guard lock(mutex_);
            // Copied so the sockets are shut down without holding mutex_, which each serve takes
            // as it ends.
            clients = clients_;
        }
        // Hanging up ends each client's thread at its next read.
        for (const auto& client : clients) ::shutdown(client->fd.get(), SHUT_RDWR);
        joinClients();
    }

    // Waits for every client to hang up. If some remain after noticeAfter, notice is called once
    // with their count, outside the lock, and the wait goes on without limit; with noticeAfter 2 s
    // and 3 clients still there, notice(3) runs. New clients are still accepted until closed_ is
    // set, and they count too.
    void finish(std::chrono::milliseconds noticeAfter,
                const std::function<void(int clients)>& notice) override {
        {
            std::unique_lock lock(mutex_);
            const auto none = [this] { return activeLocked() == 0; };
            if (!changed_.wait_for(lock, noticeAfter, none)) {
                const int count = activeLocked();
                lock.unlock();
                if (notice) notice(count);
                lock.lock();
                changed_.wait(lock, none);
            }
            // A client that connects from now on is hung up on before its greeting, and tries
            // again elsewhere.
            closed_ = true;
        }
        stopAccepting();
        joinClients();
    }

private:
    // Needs mutex_ held; a client counts until its serve has released everything it held and set
    // done.
    int activeLocked() const {
        return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                              [](const auto& client) { return !client->done; }));
    }

    // Callable more than once: the join happens only while the thread is joinable, and the
    // listener is closed and its file unlinked only once, so no new client finds the path.
    void stopAccepting() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        if (acceptThread_.joinable()) {
            wakeAcceptThread();
            acceptThread_.join();
        }
        if (listener_) {
            listener_.reset();
            ::unlink(socketPath_.c_str());
        }
    }

    // Takes the whole list and joins outside mutex_, since a serving thread locks mutex_ as it
    // ends.
    void joinClients() {
        std::list<std::shared_ptr<Client>> clients;
        {
            std::lock_guard lock(mutex_);
            clients.swap(clients_);
        }
        for (const auto& client : clients) {
            if (client->thread.joinable()) client->thread.join();
        }
    }

    // Joins the threads of clients that have gone; called by the accept thread.
    void reapClients() {
        // Only clients marked done are taken; their thread set done under mutex_ as its last step,
        // so each join returns promptly.
        std::list<std::shared_ptr<Client>> gone;
        {
            std::lock_guard lock(mutex_);
            for (auto it = clients_.begin(); it != clients_.end();) {
                if ((*it)->done) {
                    gone.push_back(*it);
                    it = clients_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& client : gone) client->thread.join();
    }

    // One byte on the wake pipe ends the accept thread's poll. The pipe is non-blocking: a full
    // pipe (EAGAIN) already holds a byte the thread has not consumed, so it is woken anyway. Should
    // the write fail otherwise, shutting the listener down wakes the poll instead.
    void wakeAcceptThread() {
        const char byte = 0;
        for (;;) {
            if (::write(wakeWrite_.get(), &byte, 1) == 1) return;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            break;
        }
        if (listener_) ::shutdown(listener_.get(), SHUT_RDWR);
    }

    // Blocks in poll on the listener and the wake pipe with no timeout, so reaping happens only
    // when a connection or the wake arrives.
    void acceptLoop() {
        for (;;) {
            pollfd waits[2] = {{listener_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The wake byte, or the listener shut down because the byte could not be written.
            if (waits[1].revents != 0 || (waits[0].revents & POLLHUP) != 0) return;
            // Reaping before each accept keeps finished client threads from piling up.
            reapClients();
            UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer) {
                if (errno == EINVAL) return;  // the listener was shut down
                continue;
            }
            // Only this user's processes may use the mouse through us.
            if (!local_socket::peerIsThisUser(peer.get())) continue;
            auto client = std::make_shared<Client>();
            client->fd = std::move(peer);
            // The lock is held from the closed_ check through starting the thread, so finish and
            // stopAccepting see each client either counted in clients_ or refused; a refused peer
            // is closed as its UniqueFd goes out of scope.
            std::lock_guard lock(mutex_);
            if (closed_) continue;
            // A failed Hello means the peer is already gone; it is dropped without a thread.
            if (!client->send(Writer(Kind::Hello).number(sharing::kVersion))) continue;
            clients_.push_back(client);
            client->thread = std::thread([this, client] { serve(*client); });
        }
    }

    // Answers requests in arrival order, one reply each. A malformed or unknown request ends the
    // loop without a reply, as does a hangup or a failed send.
    void serve(Client& client) {
        {
            // Kept in an inner scope so everything the client held is released before done is set;
            // finish therefore returns only after all of it is gone.
            ClientState state;
            while (auto message = sharing::receiveMessage(client.fd.get())) {
                Reader in(*message);
                Writer out(Kind::Reply);
                answer(client, state, in, out);
                if (in.bad() || !client.send(out)) break;
            }
        }
        std::lock_guard lock(mutex_);
        client.done = true;
        // Wakes finish, which waits on the active count.
        changed_.notify_all();
    }

    // Reads the fields in the order the client's Writer calls put them and appends the reply's
    // fields to out; a return after in turns bad leaves out as it is, and serve then drops the
    // client.
    void answer(Client& client, ClientState& state, Reader& in, Writer& out) {
        switch (in.kind()) {
            case Kind::Enumerate: {
                const auto interfaces = backend_.enumerate();
                out.number(static_cast<std::uint32_t>(interfaces.size()));
                for (const auto& info : interfaces) {
                    out.text(info.path)
                        .number(info.vendorId)
                        .number(info.productId)
                        .number(static_cast<std::uint32_t>(info.interfaceNumber))
                        .number(info.usagePage)
                        .number(info.usage)
                        .number(static_cast<std::uint32_t>(info.inputReportLength))
                        .number(static_cast<std::uint32_t>(info.featureReportLength));
                }
                return;
            }
            case Kind::Open: {
                const std::string path = in.text();
                if (in.bad()) return;
                device::HidOpenResult opened = backend_.open(path);
                if (!opened) {
                    // Error number, then 0 in the id field.
                    out.number(static_cast<std::uint32_t>(opened.status().error())).number(0);
                    return;
                }
                const std::uint32_t id = state.nextId++;
                state.handles[id] = opened.take();
                out.number(0).number(id);
                return;
            }
            case Kind::Close:
                // An unknown id erases nothing; the reply carries no fields.
                state.handles.erase(in.number());
                return;
            case Kind::FeatureLength: {
                device::HidHandle* handle = find(state, in.number());
                const std::optional<int> length =
                    handle ? handle->featureReportLength() : std::nullopt;
                // Flag and length, or 0 and 0 when the id is unknown or the length is not known.
                out.number(length ? 1 : 0).number(static_cast<std::uint32_t>(length.value_or(0)));
                return;
            }
            case Kind::SetFeature: {
                device::HidHandle* handle = find(state, in.number());
                // The id is read before the report; an unknown id answers EBADF.
                const std::vector<std::uint8_t> report = in.bytes();
                if (in.bad()) return;
                const device::HidStatus status =
                    handle ? handle->setFeature(report) : device::HidStatus::failed(EBADF);
                out.number(static_cast<std::uint32_t>(status.error()));
                return;
            }
            case Kind::GetFeature: {
                device::HidHandle* handle = find(state, in.number());
                // The client's buffer arrives as bytes, so getFeature fills a buffer of the
                // client's length and the same length goes back.
                std::vector<std::uint8_t> report = in.bytes();
                if (in.bad()) return;
                const device::HidStatus status =
                    handle ? handle->getFeature(report) : device::HidStatus::failed(EBADF);
                out.number(static_cast<std::uint32_t>(status.error())).bytes(report);
                return;
            }
            case Kind::Cancel:
                if (device::HidHandle* handle = find(state, in.number())) handle->cancel();
                return;
            case Kind::IndexedString: {
                const std::string path = in.text();
                const auto index = static_cast<int>(in.number());
                if (in.bad()) return;
                const auto text = backend_.indexedString(path, index);
                out.number(text ? 1 : 0).bytes(text.value_or(std::vector<std::uint8_t>{}));
                return;
            }
            case Kind::Subscribe:
                // Only the first Subscribe subscribes; the callback sends on whatever thread the
                // backend calls it from, through sendMutex, and a failed send is ignored.
                if (!state.subscription) {
                    state.subscription = backend_.subscribeVendorInput(
                        [&client](const std::string& path, std::span<const std::uint8_t> report) {
                            static_cast<void>(
                                client.send(Writer(Kind::Input).text(path).bytes(report)));
                        });
                }
                return;
            case Kind::Lock: {
                const std::string path = in.text();
                device::LockWait wait;
                // The timeout is capped; a request for 120000 ms waits at most 60000 ms.
                // noticeAfter is not capped.
                wait.timeout = std::chrono::milliseconds(std::min(in.number(), kLongestLockWaitMs));
                wait.noticeAfter = std::chrono::milliseconds(in.number());
                if (in.bad()) return;
                // LockWaiting goes out on this client's socket during the wait, ahead of the
                // Reply.
                wait.notice = [&client] {
                    static_cast<void>(client.send(Writer(Kind::LockWaiting)));
                };
                // Blocks only this client's thread; other clients are served on their own threads.
                device::DeviceLockResult locked = backend_.lockDevice(path, wait);
                if (!locked.guard) {
                    out.number(static_cast<std::uint32_t>(locked.status.error())).number(0);
                    return;
                }
                const std::uint32_t id = state.nextId++;
                state.locks[id] = std::move(locked.guard);
                out.number(0).number(id);
                return;
            }
            case Kind::Unlock:
                state.locks.erase(in.number());
                return;
            case Kind::Press: {
                const auto button = static_cast<int>(in.number());
                if (in.bad()) return;
                // With no press handler the reply holds zero reports; decltype names the handler's
                // return type.
                const auto reports = press_ ? press_(button) : decltype(press_(0)){};
                out.number(static_cast<std::uint32_t>(reports.size()));
                for (const auto& report : reports) out.bytes(report);
                return;
            }
            default:
                in.markBad();  // not a request: the client is hung up on
                return;
        }
    }

    // Null for an id this client never opened or already closed.
    static device::HidHandle* find(ClientState& state, std::uint32_t id) {
        const auto it = state.handles.find(id);
        return it == state.handles.end() ? nullptr : it->second.get();
    }

    device::HidBackend& backend_;
    const std::string socketPath_;
    const PressHandler press_;
    UniqueFd listener_;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
    std::thread acceptThread_;

    std::mutex mutex_;  // guards clients_, closed_ and every client's done
    std::condition_variable changed_;
    std::list<std::shared_ptr<Client>> clients_;
    bool closed_ = false;
};

}  // namespace

// Binds and listens, then hands the listener and both ends of a wake pipe to the server, whose
// constructor starts accepting.
BackendServerResult serveBackend(device::HidBackend& backend, const std::string& socketPath,
                                 PressHandler press) {
    sockaddr_un address{};
    if (!local_socket::fillAddress(socketPath, address)) {
        return {nullptr, "The path '" + socketPath + "' is too long for a socket."};
    }
    UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!listener) return {nullptr, std::string("Cannot make a socket: ") + std::strerror(errno)};
    ::unlink(socketPath.c_str());  // left by a server that ended without removing it
    // chmod 0600 after bind limits the socket file to its owner; any failure here removes the
    // bound file.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener.get(), 16) != 0) {
        const int error = errno;
        ::unlink(socketPath.c_str());
        return {nullptr, "Cannot serve the virtual mouse at '" + socketPath +
                             "': " + std::strerror(error) + "."};
    }
    int pipeEnds[2];
    // Non-blocking, so wakeAcceptThread never waits on a full pipe.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::unlink(socketPath.c_str());
        return {nullptr, std::string("Cannot make a pipe: ") + std::strerror(errno)};
    }
    return {std::make_unique<SocketBackendServer>(backend, socketPath, std::move(press),
                                                  std::move(listener), UniqueFd(pipeEnds[0]),
                                                  UniqueFd(pipeEnds[1])),
            {}};
}

}  // namespace tq58n::platform
