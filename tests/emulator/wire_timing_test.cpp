// The virtual mouse's timing on the wire: its busy time after a request, judged by its clock,
// and the transfer time each report of its interface spends on the backend's sleeper.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "wire.h"

namespace tq58n::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each check costs one read; busy is the status bit in byte 1 of what that read returns.
bool busy(emulator::VirtualMouse& mouse) {
    FeatureReport answer{};
    EXPECT_TRUE(mouse.getFeature(answer));
    return (answer[1] & device::kBusyBit) != 0;
}

// A read is busy only while less time than the busy time has passed since the request: at 2000 us
// busy, a read after 1999 us is busy and one after 2000 us is not; a busy time of 0 is never busy.
TEST(WireTiming, ReadsAreBusyUntilTheBusyTimeAfterARequestHasPassed) {
    struct Case {
        std::chrono::microseconds busyTime;
        std::chrono::microseconds readAfter;
        bool busy;
    };
    for (const Case& c :
         {Case{0us, 0us, false}, Case{2000us, 0us, true}, Case{2000us, 1999us, true},
          Case{2000us, 2000us, false}, Case{500us, 3000us, false}}) {
        emulator::VirtualMouse mouse;
        Clock::time_point now{};
        // The clock returns now by reference, so moving now moves the mouse's time without any
        // real waiting.
        mouse.setClock([&] { return now; });
        mouse.setTiming({.transfer = 0us, .busy = c.busyTime});
        mouse.poke(0x100, 0x77);
        ASSERT_TRUE(mouse.setFeature(readMemory(0x100)));
        now += c.readAfter;
        EXPECT_EQ(busy(mouse), c.busy)
            << c.busyTime.count() << " us, read after " << c.readAfter.count() << " us";
    }
}

// Once the busy time has passed, the read gives the answer to the request, here the byte poked at
// 0x100.
TEST(WireTiming, TheAnswerAfterTheBusyTimeIsTheRequestsAnswer) {
    emulator::VirtualMouse mouse;
    Clock::time_point now{};
    mouse.setClock([&] { return now; });
    mouse.setTiming({.transfer = 0us, .busy = 1000us});
    mouse.poke(0x100, 0x77);
    ASSERT_TRUE(mouse.setFeature(readMemory(0x100)));
    EXPECT_TRUE(busy(mouse));
    now += 1ms;
    FeatureReport answer{};
    ASSERT_TRUE(mouse.getFeature(answer));
    EXPECT_EQ(answer[2], 0x77);
}

// Records each requested pause instead of sleeping, with milliseconds turned into microseconds so
// both calls fill one list.
class RecordingSleeper final : public device::Sleeper {
public:
    void sleepMs(int milliseconds) override {
        pauses.push_back(std::chrono::milliseconds(milliseconds));
    }
    void sleepFor(std::chrono::microseconds duration) override { pauses.push_back(duration); }
    std::vector<std::chrono::microseconds> pauses;
};

// Through the backend's handle, setFeature and getFeature each pause once for the transfer time; a
// transfer of 0 gives no pause at all rather than two pauses of zero.
TEST(WireTiming, EachReportOfTheMouseInterfaceSpendsTheTransferTime) {
    for (const auto transfer : {0us, 125us, 1000us}) {
        emulator::VirtualHidBackend backend(false);
        RecordingSleeper wire;
        backend.setWireSleeper(wire);
        auto mouse = std::make_shared<emulator::VirtualMouse>();
        mouse->setTiming({.transfer = transfer, .busy = 0us});
        auto handle = backend.open(backend.addMouse(mouse)).take();
        FeatureReport report = readMemory(0x10);
        ASSERT_TRUE(handle->setFeature(report).ok());
        ASSERT_TRUE(handle->getFeature(report).ok());
        const std::vector<std::chrono::microseconds> expected =
            transfer.count() == 0 ? std::vector<std::chrono::microseconds>{}
                                  : std::vector{transfer, transfer};
        EXPECT_EQ(wire.pauses, expected) << transfer.count() << " us";
    }
}

}  // namespace
}  // namespace tq58n::test
