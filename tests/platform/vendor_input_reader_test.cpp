// The vendor-input reader on its own thread, over a fake sysfs whose node is a FIFO standing in
// for the hidraw node: one write is one report, as hidraw's read() gives them.

#include "platform/linux/vendor_input_reader.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fake_sysfs.h"
#include "platform/linux/unique_fd.h"
#include "test_descriptors.h"

namespace tq58n::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

class Received {
public:
    void add(const std::string& path, std::span<const std::uint8_t> report) {
        const std::lock_guard lock(mutex_);
        reports_.emplace_back(path, Bytes(report.begin(), report.end()));
        changed_.notify_all();
    }
    std::vector<std::pair<std::string, Bytes>> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reports_.size() >= count; });
        return reports_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, Bytes>> reports_;
};

class VendorInputReaderTest : public ::testing::Test {
protected:
    // Plugs a device whose interface carries descriptor, with a FIFO as its node.
    std::string plug(const std::vector<std::uint8_t>& descriptor) {
        const auto usb = sysfs_.addUsbDevice("1-2", 0x0C45, 0x7E18);
        const std::string node = sysfs_.addUsbHidInterface(usb, 1, 4, descriptor);
        std::filesystem::remove(node);
        EXPECT_EQ(::mkfifo(node.c_str(), 0600), 0);
        return node;
    }

    std::unique_ptr<device::InputSubscription> subscribe() {
        return startVendorInputReader(
            {sysfs_.sysfsRoot(), sysfs_.devRoot()},
            [this](const std::string& path, auto report) { received_.add(path, report); });
    }

    // Writes one report and waits until the reader has taken it, so that two reports never
    // reach it as one read.
    static void send(const UniqueFd& writer, const Bytes& report) {
        ASSERT_EQ(::write(writer.get(), report.data(), report.size()),
                  static_cast<ssize_t>(report.size()));
        int pending = 1;
        for (int i = 0; i < 10000 && pending > 0; ++i) {
            ASSERT_EQ(::ioctl(writer.get(), FIONREAD, &pending), 0);
            if (pending > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test::FakeSysfs sysfs_;
    Received received_;
};

TEST_F(VendorInputReaderTest, DeliversOnlyTheVendorCollectionsNumberedReports) {
    const std::string node = plug(test::kVendorInterfaceDescriptor);
    const auto subscription = subscribe();
    // Blocks until the reader thread has opened the node.
    const UniqueFd writer(::open(node.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);

    const Bytes tilt = {0x0B, 0x0B, 0x01, 0, 0, 0, 0, 0, 0, 0xFD, 0, 0, 0, 0, 0, 0};
    const Bytes keyboard = {0x01, 0x02, 0, 0x04, 0, 0, 0, 0, 0};
    const Bytes status = {0x0C, 0x0C, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    send(writer, tilt);
    send(writer, keyboard);
    send(writer, status);

    const auto reports = received_.waitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, node);
    EXPECT_EQ(reports[0].second, tilt);
    EXPECT_EQ(reports[1].second, status);
}

TEST_F(VendorInputReaderTest, PutsReportIdZeroBeforeUnnumberedReports) {
    const std::string node = plug(test::kUnnumberedVendorDescriptor);
    const auto subscription = subscribe();
    const UniqueFd writer(::open(node.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);

    send(writer, {1, 2, 3, 4, 5, 6, 7, 8});

    const auto reports = received_.waitFor(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0].second, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(VendorInputReaderTest, StopsWhenTheSubscriptionEnds) {
    const std::string node = plug(test::kVendorInterfaceDescriptor);
    auto subscription = subscribe();
    const UniqueFd writer(::open(node.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);
    subscription.reset();  // joins the reader thread

    const Bytes tilt = {0x0B, 0x0B, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0};
    // The reader has closed the node: nobody reads the report any more (EPIPE, not SIGPIPE).
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    const ssize_t written = ::write(writer.get(), tilt.data(), tilt.size());
    const int error = errno;
    ::sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(error, EPIPE);
}

}  // namespace
}  // namespace tq58n::platform
