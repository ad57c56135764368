// The client side of a shared backend. Requests go out one at a time and wait for their reply;
// a reader thread takes every message from the server, and a delivery thread hands the pushed
// input reports to the subscribers, so that a subscriber may make requests itself. Once the
// server has gone (or stopped answering), every request fails as a device that is gone would.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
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

// How long a server may take for a reply (beyond a lock's own wait) before it counts as gone.
constexpr std::chrono::seconds kReplyTimeout{10};
// Up to ten seconds for the server's Hello once connected; past it connectBackend fails with
// ECONNRESET. A server that hangs up at once ends the wait sooner, as the socket then becomes
// readable and the receive fails.
constexpr int kGreetingTimeoutMs = 10'000;

// Fits a duration into a 32-bit wire field: negatives become 0 and anything above UINT32_MAX
// milliseconds becomes UINT32_MAX instead of wrapping, so -5 ms goes out as 0.
std::uint32_t milliseconds(std::chrono::milliseconds value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value.count(), 0, UINT32_MAX));
}

// Owns the socket and its two threads and is shared, through shared_ptr, by the client and every
// handle, guard and subscription made from it, so those can outlive the client; after close their
// requests fail at once because gone_ is set. close must run before destruction, since both
// threads use this object.
class Connection {
public:
    explicit Connection(UniqueFd fd) : fd_(std::move(fd)) {
        // The threads start in the constructor body, after every member, including those declared
        // after the thread objects, has been constructed.
        reader_ = std::thread([this] { readLoop(); });
        delivery_ = std::thread([this] { deliverLoop(); });
    }

    // Hangs up and ends both threads; requests fail from now on.
    void close() {
        // markGone shuts the socket down, which returns the reader's blocked receive, so this join
        // cannot hang on a silent server.
        markGone();
        reader_.join();
        {
            std::lock_guard lock(mutex_);
            // stopping_ is set only once the reader has ended, so no report can be queued
            // afterwards; the delivery thread still hands out the reports already queued before it
            // returns.
            stopping_ = true;
        }
        changed_.notify_all();
        delivery_.join();
    }

    // Sends a request and gives the server's reply; nullopt once the server is gone.
    std::optional<std::vector<std::uint8_t>> request(const Writer& message,
                                                     std::chrono::milliseconds extraWait = {},
                                                     const std::function<void()>& onWaiting = {}) {
        // There is a single reply slot and notice counter, so a second concurrent request would
        // take the first one's reply. onWaiting runs while this mutex is held, so it must not make
        // a request on this connection.
        std::lock_guard one(requestMutex_);
        {
            std::lock_guard lock(mutex_);
            if (gone_) return std::nullopt;
            // Cleared so this request sees only what arrives after it is sent.
            reply_.reset();
            waitingNotices_ = 0;
        }
        // A failed send means the peer is gone; marking it makes later requests fail at once.
        if (!sharing::sendMessage(fd_.get(), message.message())) {
            markGone();
            return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        // The deadline is fixed before waiting, so notices do not extend it; a lock request with a
        // 5 s timeout gets 10 + 5 = 15 s.
        const auto deadline = std::chrono::steady_clock::now() + kReplyTimeout + extraWait;
        for (;;) {
            const bool woken = changed_.wait_until(
                lock, deadline, [this] { return gone_ || reply_ || waitingNotices_ > 0; });
            // False only when the deadline passed with no reply, notice or hangup.
            if (!woken) break;
            // Notices are taken before the reply, one onWaiting call per LockWaiting message, with
            // mutex_ released so the reader can keep storing messages meanwhile.
            if (waitingNotices_ > 0) {
                --waitingNotices_;
                lock.unlock();
                if (onWaiting) onWaiting();
                lock.lock();
                continue;
            }
            if (reply_) return std::exchange(reply_, std::nullopt);
            return std::nullopt;  // gone
        }
        lock.unlock();
        markGone();  // a server that stops answering counts as gone
        return std::nullopt;
    }

    // Handlers run on the delivery thread, one report at a time.
    std::uint64_t addHandler(device::InputReportHandler handler) {
        // Ids start at 1 and only increase, so a removed handler's id is never reused.
        std::lock_guard lock(handlersMutex_);
        handlers_.emplace_back(++lastHandlerId_, std::move(handler));
        return lastHandlerId_;
    }

    // After this returns the handler is not running (unless called from it) and is never
    // called again.
    void removeHandler(std::uint64_t id) {
        // Taking deliveringMutex_ waits until the current report's handlers have finished; on the
        // delivery thread itself it is already held, and locking it again would deadlock.
        std::unique_lock delivering(deliveringMutex_, std::defer_lock);
        if (std::this_thread::get_id() != delivery_.get_id()) delivering.lock();
        std::lock_guard lock(handlersMutex_);
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }

private:
    // Sets gone_, wakes a waiting request and shuts the socket down so a blocked receive returns;
    // several threads may call it.
    void markGone() {
        {
            std::lock_guard lock(mutex_);
            gone_ = true;
        }
        changed_.notify_all();
        ::shutdown(fd_.get(), SHUT_RDWR);
    }

    // Each receive is one whole message. A Reply replaces whatever sits in the single slot,
    // LockWaiting adds to the notice count, a well-formed Input is queued for delivery, and any
    // other kind is ignored. A hangup or failed receive ends the loop and marks the connection
    // gone, which fails the request in flight.
    void readLoop() {
        while (auto message = sharing::receiveMessage(fd_.get())) {
            Reader in(*message);
            std::lock_guard lock(mutex_);
            if (in.kind() == Kind::Reply) {
                reply_ = std::move(*message);
            } else if (in.kind() == Kind::LockWaiting) {
                ++waitingNotices_;
            } else if (in.kind() == Kind::Input) {
                std::string path = in.text();
                std::vector<std::uint8_t> report = in.bytes();
                // Both fields are read before bad() is checked, so a truncated report is dropped,
                // not delivered in part.
                if (!in.bad()) inputs_.emplace_back(std::move(path), std::move(report));
            }
            changed_.notify_all();
        }
        markGone();
    }

    // Handlers run without mutex_, so the reader keeps receiving while they run and a handler may
    // make a request whose reply arrives meanwhile. They run on a copy of the list taken under
    // handlersMutex_, so a handler may add another without deadlock.
    void deliverLoop() {
        for (;;) {
            std::pair<std::string, std::vector<std::uint8_t>> input;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !inputs_.empty(); });
                // Empty here only when stopping, so reports still queued at close are delivered
                // first.
                if (inputs_.empty()) return;
                input = std::move(inputs_.front());
                inputs_.pop_front();
            }
            std::lock_guard delivering(deliveringMutex_);
            std::vector<device::InputReportHandler> handlers;
            {
                std::lock_guard lock(handlersMutex_);
                for (const auto& entry : handlers_) handlers.push_back(entry.second);
            }
            for (const auto& handler : handlers) handler(input.first, input.second);
        }
    }

    UniqueFd fd_;
    std::thread reader_;
    std::thread delivery_;
    std::mutex requestMutex_;  // one request at a time

    std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    bool gone_ = false;
    bool stopping_ = false;
    std::optional<std::vector<std::uint8_t>> reply_;
    // LockWaiting messages not yet passed to onWaiting.
    int waitingNotices_ = 0;
    // Reports handed from the reader thread to the delivery thread, oldest first.
    std::deque<std::pair<std::string, std::vector<std::uint8_t>>> inputs_;

    std::mutex deliveringMutex_;  // held while the handlers of one report run
    std::mutex handlersMutex_;
    std::vector<std::pair<std::uint64_t, device::InputReportHandler>> handlers_;
    std::uint64_t lastHandlerId_ = 0;
};

// A handle that the server keeps under id_ in this connection's state; every method is one
// request. With no reply the device counts as gone (ENODEV), with a malformed one EPROTO; the
// destructor's Close reply is ignored.
class RemoteHandle final : public device::HidHandle {
public:
    RemoteHandle(std::shared_ptr<Connection> connection, std::uint32_t id)
        : connection_(std::move(connection)), id_(id) {}
    ~RemoteHandle() override { static_cast<void>(connection_->request(call(Kind::Close))); }

    std::optional<int> featureReportLength() override {
        const auto reply = connection_->request(call(Kind::FeatureLength));
        if (!reply) return std::nullopt;
        Reader in(*reply);
        // The reply holds a known flag, then the length; both are read before bad() is checked,
        // and a flag of 0 means no length.
        const bool known = in.number() != 0;
        const auto length = static_cast<int>(in.number());
        if (in.bad() || !known) return std::nullopt;
        return length;
    }

    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        const auto reply = connection_->request(call(Kind::SetFeature).bytes(report));
        if (!reply) return device::HidStatus::failed(ENODEV);
        Reader in(*reply);
        const auto error = static_cast<int>(in.number());
        if (in.bad()) return device::HidStatus::failed(EPROTO);
        return error == 0 ? device::HidStatus() : device::HidStatus::failed(error);
    }

    device::HidStatus getFeature(std::span<std::uint8_t> report) override {
        const auto reply = connection_->request(call(Kind::GetFeature).bytes(report));
        if (!reply) return device::HidStatus::failed(ENODEV);
        Reader in(*reply);
        const auto error = static_cast<int>(in.number());
        const std::vector<std::uint8_t> got = in.bytes();
        if (in.bad()) return device::HidStatus::failed(EPROTO);
        // Copies at most report.size() bytes, even when error is nonzero; with a 20-byte buffer
        // and an 8-byte reply, bytes 8 to 19 keep their old values.
        std::copy_n(got.begin(), std::min(got.size(), report.size()), report.begin());
        return error == 0 ? device::HidStatus() : device::HidStatus::failed(error);
    }

    void cancel() override { static_cast<void>(connection_->request(call(Kind::Cancel))); }

private:
    // Every handle request starts with the kind byte and the handle's id.
    Writer call(Kind kind) const {
        Writer message(kind);
        message.number(id_);
        return message;
    }

    std::shared_ptr<Connection> connection_;
    std::uint32_t id_;
};

class RemoteGuard final : public device::DeviceGuard {
public:
    RemoteGuard(std::shared_ptr<Connection> connection, std::uint32_t id)
        : connection_(std::move(connection)), id_(id) {}
    // Releasing the lock is one Unlock request; its reply is ignored.
    ~RemoteGuard() override {
        static_cast<void>(connection_->request(Writer(Kind::Unlock).number(id_)));
    }

private:
    std::shared_ptr<Connection> connection_;
    std::uint32_t id_;
};

class RemoteSubscription final : public device::InputSubscription {
public:
    RemoteSubscription(std::shared_ptr<Connection> connection, std::uint64_t id)
        : connection_(std::move(connection)), id_(id) {}
    // Only the local handler goes: no message reaches the server, whose pushes to this connection
    // continue for the remaining handlers.
    ~RemoteSubscription() override { connection_->removeHandler(id_); }

private:
    std::shared_ptr<Connection> connection_;
    std::uint64_t id_;
};

class SocketBackendClient final : public BackendClient {
public:
    explicit SocketBackendClient(UniqueFd fd)
        : connection_(std::make_shared<Connection>(std::move(fd))) {}
    // Handles and guards still alive keep the connection object, but their requests fail at once
    // after this.
    ~SocketBackendClient() override { connection_->close(); }

    std::vector<device::HidInterfaceInfo> enumerate() override {
        const auto reply = connection_->request(Writer(Kind::Enumerate));
        if (!reply) return {};  // the server's devices went with it
        Reader in(*reply);
        // The count comes first, then each interface's fields in the order the server's Enumerate
        // writes them; a truncated reply gives an empty list.
        std::vector<device::HidInterfaceInfo> interfaces(in.number());
        for (auto& info : interfaces) {
            info.path = in.text();
            info.vendorId = static_cast<std::uint16_t>(in.number());
            info.productId = static_cast<std::uint16_t>(in.number());
            info.interfaceNumber = static_cast<int>(in.number());
            info.usagePage = static_cast<std::uint16_t>(in.number());
            info.usage = static_cast<std::uint16_t>(in.number());
            info.inputReportLength = static_cast<int>(in.number());
            info.featureReportLength = static_cast<int>(in.number());
            if (in.bad()) return {};
        }
        return interfaces;
    }

    device::HidOpenResult open(const std::string& path) override {
        const auto reply = connection_->request(Writer(Kind::Open).text(path));
        if (!reply) return device::HidStatus::failed(ENODEV);
        Reader in(*reply);
        const auto error = static_cast<int>(in.number());
        const std::uint32_t id = in.number();
        if (in.bad()) return device::HidStatus::failed(EPROTO);
        if (error != 0) return device::HidStatus::failed(error);
        return device::HidOpenResult(std::make_unique<RemoteHandle>(connection_, id));
    }

    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override {
        const auto reply = connection_->request(
            Writer(Kind::IndexedString).text(path).number(static_cast<std::uint32_t>(index)));
        if (!reply) return std::nullopt;
        Reader in(*reply);
        // A flag of 0 means the server had no string for that index.
        const bool known = in.number() != 0;
        std::vector<std::uint8_t> text = in.bytes();
        if (in.bad() || !known) return std::nullopt;
        return text;
    }

    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override {
        // The handler is added before Subscribe is sent, so reports pushed as soon as the server
        // subscribes find it; a repeated Subscribe leaves the server's one subscription as it is.
        const std::uint64_t id = connection_->addHandler(std::move(handler));
        // The server pushes this connection's reports from the first subscription on.
        static_cast<void>(connection_->request(Writer(Kind::Subscribe)));
        return std::make_unique<RemoteSubscription>(connection_, id);
    }

    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override {
        Writer message(Kind::Lock);
        message.text(path)
            .number(milliseconds(wait.timeout))
            .number(milliseconds(wait.noticeAfter));
        // The reply may take as long as the lock's own timeout plus kReplyTimeout, and each
        // LockWaiting notice runs wait.notice on this thread.
        const auto reply = connection_->request(message, wait.timeout, wait.notice);
        if (!reply) return {nullptr, device::HidStatus::failed(ENODEV)};
        Reader in(*reply);
        const auto error = static_cast<int>(in.number());
        const std::uint32_t id = in.number();
        if (in.bad()) return {nullptr, device::HidStatus::failed(EPROTO)};
        if (error != 0) return {nullptr, device::HidStatus::failed(error)};
        return {std::make_unique<RemoteGuard>(connection_, id), {}};
    }

    std::optional<std::vector<std::vector<std::uint8_t>>> press(int button) override {
        const auto reply =
            connection_->request(Writer(Kind::Press).number(static_cast<std::uint32_t>(button)));
        if (!reply) return std::nullopt;
        Reader in(*reply);
        // A count, then that many length-prefixed reports.
        std::vector<std::vector<std::uint8_t>> reports(in.number());
        for (auto& report : reports) report = in.bytes();
        if (in.bad()) return std::nullopt;
        return reports;
    }

private:
    std::shared_ptr<Connection> connection_;
};

}  // namespace

BackendClientResult connectBackend(const std::string& socketPath) {
    sockaddr_un address{};
    if (!local_socket::fillAddress(socketPath, address)) {
        return {nullptr, device::HidStatus::failed(ENAMETOOLONG)};
    }
    // SOCK_SEQPACKET keeps message boundaries, which the one-message-per-receive protocol relies
    // on.
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd) return {nullptr, device::HidStatus::failed(errno)};
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return {nullptr, device::HidStatus::failed(errno)};
    }
    // A socket that another user serves is never talked to.
    if (!local_socket::peerIsThisUser(fd.get())) return {nullptr, device::HidStatus::failed(EPERM)};
    // The server greets first; no readable socket within kGreetingTimeoutMs counts as a reset
    // connection.
    pollfd wait{fd.get(), POLLIN, 0};
    if (::poll(&wait, 1, kGreetingTimeoutMs) != 1) {
        return {nullptr, device::HidStatus::failed(ECONNRESET)};
    }
    const auto greeting = sharing::receiveMessage(fd.get());
    if (!greeting) return {nullptr, device::HidStatus::failed(ECONNRESET)};
    Reader in(*greeting);
    // Only a Hello carrying sharing::kVersion is accepted; anything else fails with EPROTO.
    if (in.kind() != Kind::Hello || in.number() != sharing::kVersion || in.bad()) {
        return {nullptr, device::HidStatus::failed(EPROTO)};
    }
    return {std::make_unique<SocketBackendClient>(std::move(fd)), {}};
}

}  // namespace tq58n::platform
