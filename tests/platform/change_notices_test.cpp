// Change notices reach every listener in the user's folder; sockets of listeners that ended are
// skipped and removed.

#include "platform/change_notices.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "support/scratch_dir.h"

namespace tq58n::platform {
namespace {

using Notices = std::vector<InstanceRequest>;

// A socket file whose listener has ended: bound, then closed without removing the file.
void leaveStaleSocket(const std::filesystem::path& path) {
    // The struct is value-initialised and strncpy copies at most sizeof sun_path - 1 bytes, so a
    // path that is too long is cut but still ends in a zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the socket without unlinking it leaves a file
    // that no process listens on.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Two live listeners share the folder with one stale socket in its listeners subfolder. Notifying
// returns 2, the count of listeners reached, and deletes the stale file. Each notice is taken
// once, so a second takeNotices finds nothing.
TEST(ChangeNotices, ReachEveryListenerAndRemoveStaleSockets) {
    const test::ScratchDir scratch;
    const auto folder = scratch.path() / "tq58n";
    auto first = listenForChanges(folder, "101");
    auto second = listenForChanges(folder, "102");
    ASSERT_TRUE(first.listener) << first.error;
    ASSERT_TRUE(second.listener) << second.error;
    const auto stale = folder / "listeners" / "103";
    leaveStaleSocket(stale);

    EXPECT_EQ(notifyListeners(folder, InstanceRequest::Reload), 2U);
    EXPECT_EQ(first.listener->takeNotices(), Notices{InstanceRequest::Reload});
    EXPECT_EQ(second.listener->takeNotices(), Notices{InstanceRequest::Reload});
    EXPECT_FALSE(std::filesystem::exists(stale));

    // A listener that ended takes its socket with it.
    second.listener.reset();
    EXPECT_EQ(notifyListeners(folder, InstanceRequest::Reload), 1U);
    EXPECT_EQ(first.listener->takeNotices(), Notices{InstanceRequest::Reload});
    EXPECT_TRUE(first.listener->takeNotices().empty());
}

// A folder made with mode 0755 lets other users read and enter it, so listening is refused with
// that message and notifying counts no one.
TEST(ChangeNotices, RefuseAFolderOthersMayEnter) {
    const test::ScratchDir scratch;
    const auto folder = scratch.path() / "tq58n";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const auto made = listenForChanges(folder, "101");
    EXPECT_FALSE(made.listener);
    EXPECT_NE(made.error.find("not a folder private to this user"), std::string::npos);
    EXPECT_EQ(notifyListeners(folder, InstanceRequest::Reload), 0U);
}

// A folder that does not exist gives a count of 0 rather than an error.
TEST(ChangeNotices, NobodyListensWithoutTheFolder) {
    const test::ScratchDir scratch;
    EXPECT_EQ(notifyListeners(scratch.path() / "tq58n", InstanceRequest::Reload), 0U);
}

}  // namespace
}  // namespace tq58n::platform
