// The feature transaction: checksum, readiness and answer polling, pauses and outcomes.

#include "device/device_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/counting_sleeper.h"
#include "device/fake_hid_backend.h"

namespace tq58n::device {
namespace {

using testing::Call;
using testing::CountingSleeper;
using testing::FakeDevice;
using testing::FakeHidBackend;
using testing::kForever;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b&0&0000";
// Fill pattern for answer buffers, so a test can see which bytes an exchange wrote and which it
// left alone.
constexpr FeatureReport kUntouched = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};

// Shares one backend, sleeper and link across a test; cases that need their own device settings
// build a fresh trio, so that call logs and pause records start empty.
class DeviceLinkTest : public ::testing::Test {
protected:
    FakeDevice& addMouse() { return backend.add(testing::mouseDevice(kPath)); }

    // One exchange on a handle of our own, as discovery makes them.
    bool transact(FeatureReport& request, int length, int delayMs) {
        auto handle = backend.open(kPath);
        // Opening the handle is itself logged, so the log is cleared afterwards and counts cover
        // only the exchange.
        backend.clearLog();
        return link.Transact(*handle, kPath, request, answer, length, delayMs);
    }

    FakeHidBackend backend;
    CountingSleeper sleeper;
    DeviceLink link{backend, sleeper};
    FeatureReport answer = kUntouched;
};

TEST_F(DeviceLinkTest, RequestGetsReportIdAndChecksumExceptStagedData) {
    struct Case {
        const char* name;
        FeatureReport request;
        Bytes sent;
    };
    // Byte 0 is forced to 0 and byte 8 becomes the XOR of bytes 1 to 7: 4^1^2^0x20^0x40^0^0x12
    // gives 0x75, replacing the stale 0xFF. With command byte 9 the bytes are data and byte 8 goes
    // out unchanged.
    const Case cases[] = {
        {"command 5 without arguments", {0, 5, 0, 0, 0, 0, 0, 0, 0}, {0, 5, 0, 0, 0, 0, 0, 0, 5}},
        {"stale id and checksum replaced",
         {0x33, 4, 1, 2, 0x20, 0x40, 0, 0x12, 0xFF},
         {0, 4, 1, 2, 0x20, 0x40, 0, 0x12, 0x75}},
        {"staged data keeps byte 8",
         {0x33, 9, 30, 1, 2, 3, 4, 5, 0x77},
         {0, 9, 30, 1, 2, 3, 4, 5, 0x77}},
    };
    addMouse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureReport request = c.request;
        ASSERT_TRUE(transact(request, 9, -1));
        EXPECT_EQ(backend.sent(), std::vector<Bytes>{c.sent});
        // The caller's buffer is rewritten in place, so afterwards it equals what was sent.
        EXPECT_EQ(Bytes(request.begin(), request.end()), c.sent) << "the request is modified";
    }
}

TEST_F(DeviceLinkTest, PausesDependOnTheDelay) {
    struct Case {
        int delayMs;
        std::vector<int> sleeps;
        int reads;  // readiness read plus answer reads
    };
    // Delays above 3 ms pause for themselves and 2 ms; shorter ones 1 ms each; a negative delay
    // reads no answer at all but still waits for the mouse to be ready.
    const Case cases[] = {{10, {10, 2}, 2}, {5, {5, 2}, 2}, {4, {4, 2}, 2},
                          {3, {1, 1}, 2},   {0, {1, 1}, 2}, {-1, {}, 1}};
    addMouse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayMs);
        sleeper.clear();
        FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
        EXPECT_TRUE(transact(request, 9, c.delayMs));
        EXPECT_EQ(sleeper.sleeps(), c.sleeps);
        EXPECT_EQ(backend.count(Call::Get), c.reads);
        EXPECT_EQ(backend.count(Call::Set), 1);
        EXPECT_EQ(backend.count(Call::Cancel), c.delayMs < 0 ? 0 : 1);
    }
}

TEST_F(DeviceLinkTest, ReadinessPollGivesUpAfterTheFortyFirstBusyRead) {
    struct Case {
        const char* name;
        int busyReads;
        bool readsFail;
        bool sent;
        int reads;
        int pollSleeps;
    };
    // With 40 busy reads, the 41st read finds the mouse ready after 40 one-millisecond pauses.
    // When the busy bit never clears or every read fails, the poll stops after that same 41st read
    // and 40 pauses, sends nothing and issues one Cancel.
    const Case cases[] = {
        {"ready on the 41st read", 40, false, true, 41, 40},
        {"busy bit held", kForever, false, false, 41, 40},
        {"reads failing", 0, true, false, 41, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend fresh;
        CountingSleeper sleeps;
        DeviceLink freshLink{fresh, sleeps};
        FakeDevice device = testing::mouseDevice(kPath);
        device.busyBeforeRequest = c.busyReads;
        device.readsFail = c.readsFail;
        fresh.add(device);
        auto handle = fresh.open(kPath);
        FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
        FeatureReport reply = kUntouched;

        EXPECT_EQ(freshLink.Transact(*handle, kPath, request, reply, 9, -1), c.sent);
        EXPECT_EQ(fresh.count(Call::Set), c.sent ? 1 : 0);
        EXPECT_EQ(fresh.count(Call::Get), c.reads);
        EXPECT_EQ(sleeps.count(1), c.pollSleeps);
        EXPECT_EQ(sleeps.sleeps().size(), static_cast<std::size_t>(c.pollSleeps));
        EXPECT_EQ(fresh.count(Call::Cancel), c.sent ? 0 : 1);
        EXPECT_EQ(reply, kUntouched) << "readiness reads use their own buffer";
    }
}

TEST_F(DeviceLinkTest, AnswerPollGivesUpAfterTheTwoHundredFirstBusyRead) {
    struct Case {
        int busyReads;
        bool answered;
    };
    // 200 busy reads leave the answer on the 201st read. A mouse that never clears busy is also
    // read 201 times, so with the readiness read there are 202 Gets either way.
    for (const Case c : {Case{200, true}, Case{kForever, false}}) {
        SCOPED_TRACE(c.busyReads);
        FakeHidBackend fresh;
        CountingSleeper sleeps;
        DeviceLink freshLink{fresh, sleeps};
        FakeDevice device = testing::mouseDevice(kPath);
        device.busyAfterRequest = c.busyReads;
        fresh.add(device);
        auto handle = fresh.open(kPath);
        FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
        FeatureReport reply{};

        EXPECT_EQ(freshLink.Transact(*handle, kPath, request, reply, 9, 10), c.answered);
        EXPECT_EQ(fresh.count(Call::Set), 1);
        EXPECT_EQ(fresh.count(Call::Get), 1 + 201);
        // The 200 one-millisecond pauses sit between answer reads; the trailing 2 ms pause follows
        // only an answer that arrived, and one Cancel ends the exchange on both paths.
        EXPECT_EQ(sleeps.count(1), 200);
        EXPECT_EQ(sleeps.sleeps().front(), 10) << "the pause comes before the answer poll";
        EXPECT_EQ(sleeps.count(2), c.answered ? 1 : 0);
        EXPECT_EQ(fresh.count(Call::Cancel), 1);
    }
}

TEST_F(DeviceLinkTest, AnswerStatusKeepsItsLowSixBits) {
    addMouse().respond = [](const FeatureReport&) {
        return FeatureReport{0, 0x45, 1, 2, 3, 4, 5, 6, 7};
    };
    FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
    ASSERT_TRUE(transact(request, 9, 0));
    // 0x45 masked to its low six bits (0x45 & 0x3F) gives 0x05; bytes 2 to 8 are copied unchanged.
    EXPECT_EQ(answer, (FeatureReport{0, 0x05, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(DeviceLinkTest, LengthDecidesHowManyBytesTravel) {
    addMouse().respond = [](const FeatureReport&) {
        return FeatureReport{0, 0, 1, 2, 3, 4, 5, 6, 7};
    };
    // Lengths of 0, -1 and 10 are refused before any report goes out or is read; the refusal shows
    // only as a false result.
    for (int refused : {0, -1, 10}) {
        SCOPED_TRACE(refused);
        FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
        EXPECT_FALSE(transact(request, refused, 0));
        EXPECT_EQ(backend.count(Call::Get) + backend.count(Call::Set), 0)
            << "nothing is read or sent";
    }

    FeatureReport request{0, 4, 1, 2, 3, 4, 5, 0x12, 0};
    // With length 5 every Set and Get carries five bytes, so only answer bytes 0 to 4 are written
    // and bytes 5 to 8 keep the fill pattern.
    ASSERT_TRUE(transact(request, 5, 0));
    const auto log = backend.log();
    for (const auto& entry : log) {
        if (entry.call == Call::Set || entry.call == Call::Get) {
            EXPECT_EQ(entry.bytes.size(), 5u);
        }
    }
    EXPECT_EQ(answer, (FeatureReport{0, 0, 1, 2, 3, 0xA5, 0xA5, 0xA5, 0xA5}));
}

TEST_F(DeviceLinkTest, TransactByPathTellsHowTheExchangeEnded) {
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> setUp;
        const char* path;
        int delayMs;
        ExchangeOutcome outcome;
        bool sent;
    };
    // Each outcome names the stage that ended the exchange: NotOpened for an empty, unknown or
    // refused path; NoFeatureReports when the handle's feature length is unreadable, 0 or 65;
    // NotReady when the readiness poll gives up; NoAnswer when the request went out but nothing
    // came back; Sent when a negative delay asks for no answer.
    const Case cases[] = {
        {"answered", [](FakeDevice&) {}, kPath, 10, ExchangeOutcome::Completed, true},
        {"path in other case", [](FakeDevice&) {},
         "\\\\?\\HID#VID_0C45&PID_7040&MI_00#7&1A2B&0&0000", 0, ExchangeOutcome::Completed, true},
        {"no answer wanted", [](FakeDevice&) {}, kPath, -1, ExchangeOutcome::Sent, true},
        {"missing path", [](FakeDevice&) {}, "\\\\?\\hid#gone", 10, ExchangeOutcome::NotOpened,
         false},
        {"empty path", [](FakeDevice&) {}, "", 10, ExchangeOutcome::NotOpened, false},
        {"open refused", [](FakeDevice& d) { d.openFails = true; }, kPath, 10,
         ExchangeOutcome::NotOpened, false},
        {"capabilities unreadable", [](FakeDevice& d) { d.handleReportLength = std::nullopt; },
         kPath, 10, ExchangeOutcome::NoFeatureReports, false},
        {"no feature reports", [](FakeDevice& d) { d.handleReportLength = 0; }, kPath, 10,
         ExchangeOutcome::NoFeatureReports, false},
        {"reports too long to carry", [](FakeDevice& d) { d.handleReportLength = 65; }, kPath, 10,
         ExchangeOutcome::NoFeatureReports, false},
        {"never ready", [](FakeDevice& d) { d.busyBeforeRequest = kForever; }, kPath, 10,
         ExchangeOutcome::NotReady, false},
        {"never answers", [](FakeDevice& d) { d.busyAfterRequest = kForever; }, kPath, 10,
         ExchangeOutcome::NoAnswer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend fresh;
        CountingSleeper sleeps;
        DeviceLink freshLink{fresh, sleeps};
        FakeDevice device = testing::mouseDevice(kPath);
        // The reply sets only five bytes; the remaining bytes of the returned report are zero,
        // which the Completed check below expects.
        device.respond = [](const FeatureReport&) { return FeatureReport{0, 0, 9, 9, 9}; };
        c.setUp(device);
        fresh.add(device);
        FeatureReport request{0, 4, 0, 0, 0, 0, 0, 0x12, 0};
        FeatureReport reply = kUntouched;

        // A path that differs only in letter case still reaches the device, as the second case
        // shows.
        EXPECT_EQ(freshLink.TransactByPath(request, reply, c.path, c.delayMs), c.outcome);
        EXPECT_EQ(fresh.count(Call::Set), c.sent ? 1 : 0);
        // An empty path is refused before the backend is asked to open it; every other path costs
        // exactly one Open.
        EXPECT_EQ(fresh.count(Call::Open), c.path[0] == '\0' ? 0 : 1);
        EXPECT_EQ(fresh.count(Call::Close), c.outcome == ExchangeOutcome::NotOpened ? 0 : 1)
            << "no handle stays open";
        if (!c.sent) {
            EXPECT_EQ(reply, kUntouched) << "a failed exchange leaves the answer alone";
        }
        if (c.outcome == ExchangeOutcome::Completed) {
            EXPECT_EQ(reply, (FeatureReport{0, 0, 9, 9, 9, 0, 0, 0, 0}));
        }
    }
}

// Every exchange holds the device against other processes from its first read to its last.
TEST_F(DeviceLinkTest, EachExchangeHoldsTheDeviceAroundItsReports) {
    addMouse();
    FeatureReport request{0, 4, 1, 2, 3, 4, 5, 0x12, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(link.TransactByPath(request, answer, kPath, 0), ExchangeOutcome::Completed);
    }
    std::vector<Call> calls;
    for (const auto& entry : backend.log()) {
        // Readiness and answer reads are dropped so that the order of the remaining calls can be
        // compared exactly.
        if (entry.call != Call::Get) calls.push_back(entry.call);
    }
    // Each exchange locks right after opening and unlocks right before closing, with the request
    // and two Cancels in between; the second exchange repeats the whole pattern on a handle of its
    // own.
    const std::vector<Call> one = {Call::Open,   Call::Lock,   Call::Set,  Call::Cancel,
                                   Call::Cancel, Call::Unlock, Call::Close};
    std::vector<Call> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(calls, two);
}

TEST_F(DeviceLinkTest, ADeviceHeldElsewhereForTheWholeWaitGetsNothingSent) {
    // The lock is refused for good, so TransactByPath returns NotLocked without even the readiness
    // read.
    addMouse().lockFails = true;
    FeatureReport request{0, 4, 1, 2, 3, 4, 5, 0x12, 0};
    EXPECT_EQ(link.TransactByPath(request, answer, kPath, 0), ExchangeOutcome::NotLocked);
    EXPECT_EQ(backend.count(Call::Set), 0);
    EXPECT_EQ(backend.count(Call::Get), 0);
}

}  // namespace
}  // namespace tq58n::device
