// A virtual mouse served over a socket: clients exchange reports with it, share its lock
// between processes, receive its input reports and press its buttons; a client whose server
// has gone sees the mouse unplugged.

#include "platform/backend_sharing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/protocol.h"
#include "device/sleeper.h"
#include "emulator/virtual_hid_backend.h"

namespace tq58n::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The press test expects a press of this button to set the served mouse's live profile to 1.
constexpr int kG3 = 8;  // profile switch by default

// Input reports as a subscriber saw them, waited for without a clock of their own.
class Inbox {
public:
    // The callback copies each report out of the span, which is only a view, before waking
    // waiters. Because it captures this, the Inbox must outlive any subscription that uses it.
    device::InputReportHandler handler() {
        return [this](const std::string&, std::span<const std::uint8_t> report) {
            std::lock_guard lock(mutex_);
            reports_.emplace_back(report.begin(), report.end());
            arrived_.notify_all();
        };
    }
    // The first report, once one has come (gives up after a generous time so a broken test ends).
    std::optional<Bytes> first() {
        std::unique_lock lock(mutex_);
        // The predicate form rechecks the list after spurious wakeups and reports failure only if
        // the list is still empty after 10 seconds.
        if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return !reports_.empty(); })) {
            return std::nullopt;
        }
        // Returns a copy, so the caller keeps the report after the lock is released.
        return reports_.front();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Bytes> reports_;
};

// Each test gets its own directory under the temp path, named by process id and test name, so
// parallel runs and successive tests never share a socket file.
class BackendSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tq58n-sharing-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        socket_ = (dir_ / "m.state.sock").string();
        // The mouse is added to the in-process backend before serving starts, so clients enumerate
        // it and can open mousePath_.
        mousePath_ = backend_.addMouse(mouse_);
        // Presses that clients send are forwarded to mouse_->press through this callback.
        BackendServerResult served =
            serveBackend(backend_, socket_, [this](int button) { return mouse_->press(button); });
        ASSERT_TRUE(served.server) << served.error;
        server_ = std::move(served.server);
    }
    void TearDown() override {
        // Resetting the server first stops serving, and removing the directory then deletes any
        // socket file that is left.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<BackendClient> connect() {
        BackendClientResult connected = connectBackend(socket_);
        // EXPECT is used instead of ASSERT because gtest allows ASSERT only in functions returning
        // void. Callers check the returned pointer themselves.
        EXPECT_TRUE(connected.client) << connected.status.reason();
        return std::move(connected.client);
    }

    // A zero timeout makes lockDevice give up at once, so a lock that is already held shows up as
    // ETIMEDOUT rather than as a wait.
    static device::LockWait noWait() {
        device::LockWait wait;
        wait.timeout = std::chrono::milliseconds(0);
        return wait;
    }

    std::filesystem::path dir_;
    std::string socket_;
    // The mouse is shared with the press callback and read directly by the tests to check its
    // memory and live state.
    std::shared_ptr<emulator::VirtualMouse> mouse_ = std::make_shared<emulator::VirtualMouse>();
    emulator::VirtualHidBackend backend_;
    std::string mousePath_;
    std::unique_ptr<BackendServer> server_;
};

// Writes the block 1..64 at 0x1000 through the client, then checks both the served mouse's memory
// and a read back through the same client.
TEST_F(BackendSharingTest, AClientWritesAndReadsTheServedMouse) {
    auto client = connect();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->enumerate().size(), backend_.enumerate().size());

    device::SystemSleeper sleeper;
    device::DeviceLink link(*client, sleeper);
    device::Connection connection;
    connection.setDevicePath(mousePath_);
    device::CommandSet commands(link, connection);
    Bytes block(64);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(commands.WriteBlock(0x1000, block));

    const Bytes memory = mouse_->memory();
    EXPECT_EQ(Bytes(memory.begin() + 0x1000, memory.begin() + 0x1040), block);
    Bytes back(64);
    EXPECT_TRUE(commands.ReadBlock(0x1000, back));
    EXPECT_EQ(back, block);
}

TEST_F(BackendSharingTest, AClientsLockKeepsTheServerOutUntilTheClientHasGone) {
    auto client = connect();
    ASSERT_TRUE(client);
    device::DeviceLockResult held = client->lockDevice(mousePath_, noWait());
    ASSERT_TRUE(held.guard);
    EXPECT_EQ(backend_.lockDevice(mousePath_, noWait()).status.error(), ETIMEDOUT);

    // A client that ends without unlocking (killed, say) releases its lock by hanging up.
    client.reset();
    device::LockWait patient;  // the server notices the hang-up on its own thread
    // A LockWait left at its defaults, unlike noWait(), gives the server time to release the lock
    // of the client that hung up.
    EXPECT_TRUE(backend_.lockDevice(mousePath_, patient).guard);
    held.guard.reset();
}

// With noticeAfter set to zero, the notice fires as soon as the client starts waiting. The notice
// releases the server's lock, so the client's wait succeeds and the notice runs exactly once.
TEST_F(BackendSharingTest, AClientWaitingForTheLockIsToldAndGetsItWhenReleased) {
    auto client = connect();
    ASSERT_TRUE(client);
    device::DeviceLockResult serverHolds = backend_.lockDevice(mousePath_, noWait());
    ASSERT_TRUE(serverHolds.guard);

    int notices = 0;
    device::LockWait wait;
    wait.noticeAfter = std::chrono::milliseconds(0);
    wait.notice = [&] {
        ++notices;
        serverHolds.guard.reset();  // the holder ends its chunk while the client waits
    };
    EXPECT_TRUE(client->lockDevice(mousePath_, wait).guard);
    EXPECT_EQ(notices, 1);
}

// One press through presser must yield a single report, whose second byte is the status
// notification code, and that same report must reach both the server's subscriber and the other
// client's subscriber.
TEST_F(BackendSharingTest, APressByOneClientReachesTheServerAndEveryClient) {
    auto watcher = connect();
    auto presser = connect();
    ASSERT_TRUE(watcher && presser);
    Inbox atServer, atWatcher;
    const auto serverSubscription = backend_.subscribeVendorInput(atServer.handler());
    const auto watcherSubscription = watcher->subscribeVendorInput(atWatcher.handler());

    const auto sent = presser->press(kG3);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ((*sent)[0][1], device::notification::kStatus);
    EXPECT_EQ(atServer.first(), (*sent)[0]);
    EXPECT_EQ(atWatcher.first(), (*sent)[0]);
    // kG3 switches profiles, so the press leaves the live profile at 1.
    EXPECT_EQ(mouse_->live().profile, 1);
}

// After the server goes, the already open handle, opening and enumeration all behave as if the
// mouse were unplugged. Pressing and reconnecting fail as well.
TEST_F(BackendSharingTest, AClientWhoseServerWentSeesTheMouseUnplugged) {
    auto client = connect();
    ASSERT_TRUE(client);
    device::HidOpenResult handle = client->open(mousePath_);
    ASSERT_TRUE(handle);
    server_.reset();

    Bytes report(device::kFeatureReportSize);
    EXPECT_EQ(handle->getFeature(report).error(), ENODEV);
    EXPECT_TRUE(client->enumerate().empty());
    EXPECT_EQ(client->open(mousePath_).status().error(), ENODEV);
    EXPECT_FALSE(client->press(kG3));
    EXPECT_FALSE(connectBackend(socket_).client) << "the socket goes with its server";
}

// finish, given a zero wait, reports how many clients are still connected and keeps serving them.
// It returns only after the last one disconnects, and after that connecting fails with ENOENT
// because the socket file is gone.
TEST_F(BackendSharingTest, FinishingServesTheConnectedClientsUntilTheyEnd) {
    auto client = connect();
    ASSERT_TRUE(client);
    std::promise<int> told;
    std::thread finishing([&] {
        server_->finish(std::chrono::milliseconds(0),
                        [&](int clients) { told.set_value(clients); });
    });
    // Blocks until finish has counted the clients, so the enumerate below runs while the server is
    // finishing.
    EXPECT_EQ(told.get_future().get(), 1);
    // Still served while the server finishes.
    EXPECT_FALSE(client->enumerate().empty());
    client.reset();
    finishing.join();
    EXPECT_EQ(connectBackend(socket_).status.error(), ENOENT);
}

}  // namespace
}  // namespace tq58n::platform
