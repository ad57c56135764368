// The mouse session: the connection chain from hot-plug event to routed reports, every exchange
// on its device thread, the order of posted operations, unplugging during an operation,
// questions answered from another thread, and its end with work still queued.

#include "app/mouse_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <thread>

#include "app/session_rig.h"
#include "config/configuration_sync.h"
#include "macro/mouse_macros.h"

namespace tq58n::app {
namespace {

using test::SessionRig;

constexpr int kG3 = 8, kG1 = 9, kTiltLeft = 5;  // factory: profile switch, DPI+, tilt

TEST(MouseSession, FirstSearchLoadsThenStatusReportsChangeTheModel) {
    SessionRig rig;
    auto mouse = rig.plug();
    rig.session->start();
    // The scheduler's clock is simulated. One millisecond short of the first search delay, nothing
    // has been searched.
    rig.scheduler.advance(device::kFirstSearchDelayMs - 1);
    // Waits for the device thread to finish its queue; false fails the test.
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);  // not searched yet

    rig.scheduler.advance(1);
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(rig.session->state(), DeviceState::Connected);
    // The stored path is the lower-cased ASCII form of the plugged path.
    EXPECT_EQ(rig.session->devicePath(), device::toLowerAscii(rig.paths[0]));
    const auto loaded = rig.front.events();
    ASSERT_GE(loaded.size(), 3u);
    // The load ends with these three front-end events, in this order.
    EXPECT_EQ(std::vector<std::string>(loaded.end() - 3, loaded.end()),
              (std::vector<std::string>{"arrived", "loaded", "state 3"}));

    // Every exchange of the load ran on the device thread.
    const auto deviceThread = rig.deviceThread();
    for (const auto& entry : mouse->traffic().entries()) {
        // Input reports are skipped. Only the feature exchanges the session makes must be on the
        // device thread.
        if (entry.kind != emulator::ReportKind::Input) {
            EXPECT_EQ(entry.thread, deviceThread);
        }
    }

    // The mouse's own buttons: the model takes the report over and the front end hears of it.
    rig.front.clear();
    const auto before = rig.session->model().revision();
    struct Press {
        int button;
        std::string event;
    };
    // Each press must reach the front end as its matching event. After G3 the current profile
    // reads 1.
    for (const Press& press : {Press{kG1, "dpi_level 2 3000 3000"}, Press{kG3, "profile 1"},
                               Press{kTiltLeft, "tilt -1"}}) {
        SCOPED_TRACE(press.event);
        mouse->press(press.button);
        EXPECT_TRUE(rig.front.saw(press.event));
    }
    EXPECT_GT(rig.session->model().revision(), before);
    EXPECT_NE(rig.front.changesSeen & config::model_change::kCurrent, 0u);
    EXPECT_EQ(rig.session->model().read([](const auto& m) { return m.currentProfile; }), 1);
    // The front end's last notice carries the model's newest revision.
    EXPECT_EQ(rig.front.lastRevision, rig.session->model().revision());
}

TEST(MouseSession, ArrivalAndRemovalRestartTheSearchAfterHalfASecond) {
    SessionRig rig;
    auto mouse = rig.plug();
    // The mouse is unplugged before start, so the first load finds nothing.
    mouse->unplug();
    rig.startAndLoad();
    EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);

    mouse->plug();
    rig.hotplug.push({device::DeviceEventKind::Arrival, rig.paths[0], 0});
    rig.session->onHotplugReadable();
    // The arrival only starts the restart delay; the search itself waits for the timer.
    ASSERT_TRUE(rig.session->waitIdle());  // the rules have set the connection timer
    rig.scheduler.advance(device::kSearchRestartDelayMs - 1);
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);
    rig.scheduler.advance(1);
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(rig.session->state(), DeviceState::Connected);

    rig.front.clear();
    mouse->unplug();
    rig.hotplug.push({device::DeviceEventKind::Removal, rig.paths[0], 0});
    rig.session->onHotplugReadable();
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);
    EXPECT_TRUE(rig.front.saw("removed"));
    // The removal clears the stored path and tells the front end.
    EXPECT_TRUE(rig.session->devicePath().empty());
}

TEST(MouseSession, AReloadRequestReadsTheConfigurationAgain) {
    SessionRig rig;
    auto mouse = rig.plug();
    rig.startAndLoad();
    rig.front.clear();
    mouse->traffic().clear();
    rig.session->onInstanceRequest(platform::InstanceRequest::Reload);
    ASSERT_TRUE(rig.session->waitIdle());
    // The same mouse: loaded again, not announced as a new arrival.
    EXPECT_EQ(rig.front.events(), std::vector<std::string>{"loaded"});
    // Over 145 feature reads show the whole configuration was read again.
    EXPECT_GT(mouse->traffic().count(emulator::ReportKind::GetFeature), 145u);
}

TEST(MouseSession, OperationsOfEachCallerKeepTheirOrder) {
    SessionRig rig;
    auto mouse = rig.plug();
    rig.startAndLoad();
    mouse->traffic().clear();

    constexpr int kWrites = 40;
    // Each caller posts 40 writes of 1 to 40 to its own address. The two threads may interleave,
    // but each address must get its values in order.
    auto caller = [&](std::uint16_t address) {
        for (int value = 1; value <= kWrites; ++value) {
            rig.session->post([address, value](OperationContext& context) {
                (void)context.commands.WriteByte(address, static_cast<std::uint8_t>(value));
            });
        }
    };
    std::thread first(caller, 0x1100);
    std::thread second(caller, 0x1200);
    first.join();
    second.join();
    ASSERT_TRUE(rig.session->waitIdle());

    std::map<int, std::vector<int>> written;  // address -> values in the order they arrived
    for (const auto& request : mouse->traffic().requests()) {
        // Requests with byte 1 = 5 are the writes. Since << binds tighter than |, the address is
        // byte 3 plus byte 4 shifted up by 8, and byte 6 is the value written.
        if (request[1] == 5) written[request[3] | request[4] << 8].push_back(request[6]);
    }
    std::vector<int> expected(kWrites);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(written[0x1100], expected);
    EXPECT_EQ(written[0x1200], expected);
    const auto deviceThread = rig.deviceThread();
    // The traffic was cleared and nothing was pressed, so here every entry is checked, input
    // included.
    for (const auto& entry : mouse->traffic().entries()) EXPECT_EQ(entry.thread, deviceThread);
}

TEST(MouseSession, DebouncedWritesRunOnTheDeviceThreadWhenTheirTimeComes) {
    SessionRig rig;
    auto mouse = rig.plug();
    rig.startAndLoad();
    mouse->traffic().clear();
    // dragLift only schedules a write. Nothing is sent until kOptionMs has passed on the clock.
    rig.session->post([](OperationContext& context) { context.sync.dragLift(5); });
    ASSERT_TRUE(rig.session->waitIdle());
    EXPECT_EQ(mouse->traffic().requests().size(), 0u);
    rig.scheduler.advance(config::debounce::kOptionMs);
    ASSERT_TRUE(rig.session->waitIdle());
    // Bits 1 to 3 of the byte at 0x00F hold the lift value, here 5.
    EXPECT_EQ((mouse->peek(0x00F) >> 1) & 7, 5);
    const auto deviceThread = rig.deviceThread();
    for (const auto& entry : mouse->traffic().entries()) EXPECT_EQ(entry.thread, deviceThread);
}

// How many feature reports a whole load sends and receives.
int reportsOfALoad() {
    SessionRig rig;
    auto mouse = rig.plug();
    rig.startAndLoad();
    int reports = 0;
    for (const auto& entry : mouse->traffic().entries()) {
        if (entry.kind != emulator::ReportKind::Input && entry.ok) ++reports;
    }
    return reports;
}

TEST(MouseSession, UnpluggedAtAnyReportOfALoadEndsInNoMouseAndLoadsWhenBack) {
    const int reports = reportsOfALoad();
    ASSERT_GT(reports, 300);
    // Each run unplugs the mouse after a different report, from the first to the last of a load.
    for (int at = 1; at <= reports; ++at) {
        SCOPED_TRACE("unplugged after report " + std::to_string(at));
        SessionRig rig;
        auto mouse = rig.plug();
        emulator::Faults faults;
        faults.unplugAfterReports = at;
        mouse->setFaults(faults);
        rig.startAndLoad();
        ASSERT_FALSE(mouse->plugged());
        EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);
        EXPECT_TRUE(rig.session->devicePath().empty());
        // Once the mouse had been accepted, the load ends with a failure.
        if (rig.front.saw("arrived") || rig.front.saw("removed")) {
            EXPECT_TRUE(rig.front.saw("failed"));
        }

        mouse->plug();
        rig.hotplug.push({device::DeviceEventKind::Arrival, rig.paths[0], 0});
        rig.session->onHotplugReadable();
        ASSERT_TRUE(rig.session->waitIdle());
        // After the arrival, the full restart delay brings the mouse back and loads it.
        rig.scheduler.advance(device::kSearchRestartDelayMs);
        ASSERT_TRUE(rig.session->waitIdle());
        EXPECT_EQ(rig.session->state(), DeviceState::Connected);
    }
}

TEST(MouseSession, UnpluggedDuringAnEditOrATransferEndsItWithAFailure) {
    struct Case {
        const char* what;
        int unplugAfter;
        SessionRig::Operation operation;
    };
    // The unplug falls inside each operation: the 7th report of a block write, the 40th of a macro
    // download, or the first report of a debounced write.
    const std::vector<Case> cases = {
        {"block write", 7,
         [](OperationContext& context) {
             const std::vector<std::uint8_t> block(96, 0x55);
             (void)context.commands.WriteBlock(0x1000, block);
         }},
        {"macro transfer", 40,
         [](OperationContext& context) {
             macro::MouseMacroMemory memory(
                 {context.commands, context.model, context.events, context.texts});
             (void)memory.DownloadMacro(3, 8, "Unplugged",
                                        macro::MacroSteps(30, macro::waitStep(300)));
         }},
        {"debounced write", 1, [](OperationContext& context) { context.sync.dragReportRate(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig rig;
        auto mouse = rig.plug();
        rig.startAndLoad();
        rig.front.clear();
        emulator::Faults faults;
        faults.unplugAfterReports = c.unplugAfter;
        mouse->setFaults(faults);
        EXPECT_TRUE(rig.session->run(c.operation));
        // Runs any timers still pending, so a debounced write left by the operation happens now.
        rig.scheduler.runAll();  // the debounced write, if the operation left one
        ASSERT_TRUE(rig.session->waitIdle());
        EXPECT_FALSE(mouse->plugged());
        EXPECT_EQ(rig.session->state(), DeviceState::NoMouse);
        // Then the search runs again (and finds nothing yet) when the clock has moved on.
        const auto events = rig.front.events();
        ASSERT_GE(events.size(), 3u);
        // The failure is reported before the removal, then the state change.
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
                  (std::vector<std::string>{"failed", "removed", "state 0"}));
    }
}

// The mouse stays, but answers go missing: the operation is reported as failed, the mouse stays
// connected; a load that lost answers says so in the model too.
TEST(MouseSession, LostAnswersFailTheOperationWithTheMouseStillThere) {
    struct Case {
        const char* what;
        SessionRig::Operation operation;
        int answersLostAfter;  // reports; the load's first ones are the search's
        bool loadComplete;
    };
    // The debounced write and the button commit lose answers from their first report but leave
    // loadComplete set. Only a reload that loses answers clears it.
    const std::vector<Case> cases = {
        {"debounced write", [](OperationContext& context) { context.sync.dragLift(5); }, 1, true},
        {"button commit",
         [](OperationContext& context) {
             context.sync.ApplyAssignment(0, 4, {functions::type::kMouse, 1, 0, 0});
         },
         1, true},
        {"load", [](OperationContext& context) { (void)context.sync.LoadConfiguration(); }, 30,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig rig;
        auto mouse = rig.plug();
        rig.startAndLoad();
        EXPECT_TRUE(rig.session->model().snapshot().loadComplete);
        rig.front.clear();
        emulator::Faults faults;
        faults.answerFaultsAfterReports = c.answersLostAfter;
        // Only answers to reads go missing; the mouse stays plugged.
        faults.loseAnswers = device::DeviceLink::kAnswerReads;
        mouse->setFaults(faults);
        EXPECT_TRUE(rig.session->run(c.operation));
        rig.scheduler.runAll();
        ASSERT_TRUE(rig.session->waitIdle());
        EXPECT_TRUE(mouse->plugged());
        EXPECT_EQ(rig.session->state(), DeviceState::Connected);
        const auto events = rig.front.events();
        EXPECT_NE(std::find(events.begin(), events.end(), "failed"), events.end());
        EXPECT_EQ(rig.session->model().snapshot().loadComplete, c.loadComplete);
    }
}

TEST(MouseSession, AQuestionIsAnsweredFromAnotherThread) {
    SessionRig rig;
    rig.plug();
    rig.startAndLoad();
    // The answerer blocks until the question is asked, then answers yes from its own thread.
    std::thread answerer([&] { rig.front.nextQuestion()->answer({true, std::nullopt}); });
    const auto yes = rig.session->call<bool>(
        [](OperationContext& context) { return context.questions.askYesNo("Go on?", "Test"); });
    answerer.join();
    ASSERT_TRUE(yes.has_value());
    EXPECT_TRUE(*yes);
    EXPECT_EQ(rig.front.asked, std::vector<std::string>{"Go on?"});
}

TEST(MouseSession, EndingWithAQuestionPendingAnswersNoAndDropsWhatIsQueued) {
    SessionRig rig;
    rig.plug();
    rig.startAndLoad();
    // Starts at -1 so a question that was never answered can be told from one answered no.
    std::atomic<int> answers{-1};
    rig.session->post([&](OperationContext& context) {
        answers = context.questions.askYesNo("Reset?", "Reset") ? 1 : 0;
    });
    std::atomic<bool> queuedRan{false};
    (void)rig.front.nextQuestion();  // asked; nobody answers
    rig.session->post([&](OperationContext&) { queuedRan = true; });
    // The pending question is answered no, and the queued operation is dropped before it runs.
    rig.session.reset();
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(queuedRan);
}

}  // namespace
}  // namespace tq58n::app
