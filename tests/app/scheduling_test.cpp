// The device thread's queue, timers that post their handlers to it, and the real-clock
// scheduler's thread (waited on by condition, never by time).

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "app/device_thread.h"
#include "app/posting_scheduler.h"
#include "device/timer_thread_scheduler.h"

namespace tq58n::app {
namespace {

TEST(DeviceThread, RunsJobsInOrderOnItsThreadAndDropsWhatIsQueuedAtStop) {
    DeviceThread thread;
    std::vector<int> ran;
    std::promise<std::thread::id> id;
    std::promise<void> release;
    auto released = release.get_future();
    thread.post([&] {
        id.set_value(std::this_thread::get_id());
        released.wait();  // holds the queue while the test queues more
    });
    for (int i = 0; i < 3; ++i) thread.post([&ran, i] { ran.push_back(i); });
    release.set_value();
    std::promise<void> done;
    thread.post([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(id.get_future().get(), std::this_thread::get_id());
    EXPECT_FALSE(thread.isCurrent());

    // A job still queued at stop has its dropped callback run instead (the running job ends
    // only once that happened); later posts are dropped at once.
    std::promise<void> droppedSignal;
    auto droppedSeen = droppedSignal.get_future();
    std::promise<void> started;
    thread.post([&] {
        started.set_value();
        droppedSeen.wait();
    });
    started.get_future().wait();
    int dropped = 0;
    bool queuedRan = false;
    thread.post([&] { queuedRan = true; },
                [&] {
                    ++dropped;
                    droppedSignal.set_value();
                });
    thread.stop();
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(thread.post([&] { queuedRan = true; }, [&] { ++dropped; }));
    EXPECT_EQ(dropped, 2);
}

TEST(PostingScheduler, HandlersArePostedAndARestartReplacesAPostedRun) {
    device::ManualScheduler clock;
    std::vector<std::function<void()>> posted;
    PostingScheduler scheduler(
        clock, [&](std::function<void()> job) { posted.push_back(std::move(job)); });
    std::vector<std::string> ran;
    scheduler.restart(3, 200, [&] { ran.push_back("first"); });
    clock.advance(200);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(ran.empty());  // due, but not run on the clock's thread

    // Restarted before the posted run started: only the new run counts.
    scheduler.restart(3, 200, [&] { ran.push_back("second"); });
    posted[0]();
    EXPECT_TRUE(ran.empty());
    clock.advance(200);
    ASSERT_EQ(posted.size(), 2u);
    posted[1]();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});

    // A cancel stops a posted run too; close cancels everything and takes nothing new.
    scheduler.restart(4, 0, [&] { ran.push_back("cancelled"); });
    clock.advance(0);
    scheduler.cancel(4);
    posted.back()();
    scheduler.restart(5, 10, [&] { ran.push_back("closed"); });
    scheduler.close();
    scheduler.restart(6, 10, [&] { ran.push_back("after close"); });
    clock.runAll();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST(TimerThreadScheduler, RunsHandlersOnItsThreadAndCancelsPendingOnes) {
    device::TimerThreadScheduler scheduler;
    std::promise<std::thread::id> ranOn;
    scheduler.restart(1, 0, [&] { ranOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());

    bool cancelledRan = false;
    scheduler.restart(2, 3'600'000, [&] { cancelledRan = true; });
    scheduler.cancel(2);
    scheduler.restart(3, 3'600'000, [&] { cancelledRan = true; });
    // Destroyed with a pending timer an hour away: dropped, not waited for.
}

}  // namespace
}  // namespace tq58n::app
