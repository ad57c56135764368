// Locks on files and device nodes: each opening is a lock of its own, a busy lock is waited for
// as the caller says, and a process that dies releases what it held.

#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tq58n::platform {
namespace {

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tq58n-file-lock-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static device::LockWait noWait() {
        device::LockWait wait;
        wait.timeout = std::chrono::milliseconds(0);
        return wait;
    }

    std::string path() const { return (dir_ / "node").string(); }
    std::filesystem::path dir_;
};

TEST_F(FileLockTest, ASecondOpeningOfTheSameFileIsExcludedUntilTheFirstGoes) {
    FileLockResult first = lockFile(path(), noWait(), true);
    ASSERT_TRUE(first.lock);

    FileLockResult second = lockFile(path(), noWait(), false);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.status.error(), ETIMEDOUT);
    EXPECT_EQ(tryLockFile(path()).status.error(), EWOULDBLOCK);

    first.lock.reset();
    EXPECT_TRUE(lockFile(path(), noWait(), false).lock);
}

TEST_F(FileLockTest, AWaitThatRunsPastItsNoticeSaysSoOnce) {
    FileLockResult held = tryLockFile(path());
    ASSERT_TRUE(held.lock);
    int notices = 0;
    device::LockWait wait;
    wait.noticeAfter = std::chrono::milliseconds(0);
    wait.timeout = std::chrono::milliseconds(20);
    wait.notice = [&] { ++notices; };
    EXPECT_EQ(lockFile(path(), wait, false).status.error(), ETIMEDOUT);
    EXPECT_EQ(notices, 1);
}

TEST_F(FileLockTest, AMissingNodeIsNotCreated) {
    FileLockResult missing = lockFile(path(), noWait(), false);
    EXPECT_EQ(missing.status.error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// The chunk's lock held by another process keeps this one out, and a killed holder leaves
// nothing behind.
TEST_F(FileLockTest, AKilledProcessReleasesItsLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLockResult held = tryLockFile(path());
        const char byte = held.lock ? 1 : 0;
        static_cast<void>(::write(ready[1], &byte, 1));
        for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_EQ(tryLockFile(path()).status.error(), EWOULDBLOCK);

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(tryLockFile(path()).lock);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace tq58n::platform
