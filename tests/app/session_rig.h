/*
 * Builds a mouse session from parts the test controls: a virtual HID backend that plugged virtual
 * mice join, a manual scheduler whose clock moves only when the test advances it, an instant
 * sleeper, a hot-plug source the test pushes into, and one recording front end that takes both
 * events and questions. SessionRig owns every part and builds the session from members declared
 * above it; members are built in declaration order, so moving the session member higher would hand
 * it unbuilt parts. A test typically plugs mice, calls startAndLoad, runs operations, then reads
 * the front end's log or answers its queued questions.
 */
#pragma once
// A mouse session on the virtual mouse: timers on a manual clock, sleeps that cost nothing, a
// hot-plug source the test feeds, and a front end that records every event and keeps the
// questions for the test to answer.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/mouse_session.h"
#include "build_config.h"
#include "emulator/virtual_hid_backend.h"
#include "integration/virtual_rig.h"

namespace tq58n::test {

// Hot-plug source whose events come only from push; it reports no descriptor (-1), and its mutex
// lets push and takeEvents run on different threads.
class FedHotplugSource final : public platform::HotplugSource {
public:
    int fd() const override { return -1; }
    std::vector<device::DeviceEvent> takeEvents() override {
        std::lock_guard lock(mutex_);
        // Takes every pending event and leaves the list empty in one locked step, so an event
        // pushed at the same moment lands in this batch or the next, never lost or repeated.
        return std::exchange(events_, {});
    }
    void push(device::DeviceEvent event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

private:
    std::mutex mutex_;
    std::vector<device::DeviceEvent> events_;
};

// Events as short words, in order; questions wait in a queue until the test answers them.
class RecordingFrontEnd final : public app::SessionEvents, public app::FrontEndQuestions {
public:
    // The state is logged as its enumerator's integer value.
    void deviceStateChanged(app::DeviceState state) override {
        add("state " + std::to_string(static_cast<int>(state)));
    }
    void mouseArrived(const std::string&, const device::MouseIdentity&) override { add("arrived"); }
    void mouseRemoved(const std::string&) override { add("removed"); }
    void configurationLoaded() override { add("loaded"); }
    void profileChanged(int profile) override { add("profile " + std::to_string(profile)); }
    void dpiLevelChanged(int level, int x, int y) override {
        add("dpi_level " + std::to_string(level) + " " + std::to_string(x) + " " +
            std::to_string(y));
    }
    void tiltTouch(int tilt, bool held) override {
        add("tilt " + std::to_string(tilt) + (held ? " held" : ""));
    }
    void bringToFront() override { add("window_request"); }
    void operationFailed(const std::string&) override { add("failed"); }
    // Revisions and change bits are not logged as events: the bits accumulate by OR until clear,
    // so a test sees every kind of change since then, while lastRevision keeps only the newest.
    void modelChanged(std::uint64_t revision, unsigned changes) override {
        std::lock_guard lock(mutex_);
        lastRevision = revision;
        changesSeen |= changes;
    }

    // Keeps the reply instead of answering, so the asking operation stays waiting until the test
    // takes the reply through nextQuestion; notify_all wakes any such waiter.
    void ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) override {
        std::lock_guard lock(mutex_);
        asked.push_back(question.text);
        replies.push_back(std::move(reply));
        questionArrived_.notify_all();
    }
    // Waits until an operation asks and gives its reply.
    std::shared_ptr<app::QuestionReply> nextQuestion() {
        // Blocks with no timeout; replies come out in the order the questions were asked.
        std::unique_lock lock(mutex_);
        questionArrived_.wait(lock, [&] { return !replies.empty(); });
        auto reply = replies.front();
        replies.pop_front();
        return reply;
    }

    // Returns a copy taken under the lock, so callers can scan it while events keep arriving.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // Resets the log and changesSeen only; lastRevision, asked and waiting replies stay.
    void clear() {
        std::lock_guard lock(mutex_);
        log_.clear();
        changesSeen = 0;
    }
    // Matches a whole entry exactly, so "dpi_level 1" does not match a logged "dpi_level 1 400
    // 400".
    bool saw(const std::string& event) {
        const auto all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

    // These fields are public for tests to read, and reading them needs this lock held.
    std::mutex mutex_;  // guards everything below
    std::uint64_t lastRevision = 0;
    unsigned changesSeen = 0;
    std::vector<std::string> asked;
    std::deque<std::shared_ptr<app::QuestionReply>> replies;

private:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(event));
    }
    std::condition_variable questionArrived_;
    std::vector<std::string> log_;
};

struct SessionRig {
    using Operation = app::MouseSession::Operation;
    SessionRig() : backend(false) {}

    // Each plug registers a new mouse and appends the path the backend gives it, in plug order;
    // the caller keeps the pointer to press, fault or unplug that mouse.
    std::shared_ptr<emulator::VirtualMouse> plug(emulator::VirtualMouseConfig config = {}) {
        auto mouse = std::make_shared<emulator::VirtualMouse>(std::move(config));
        paths.push_back(backend.addMouse(mouse));
        return mouse;
    }
    // Starts the session and lets the first search and load run.
    void startAndLoad() {
        session->start();
        // Moves the manual clock by exactly the first search delay so the scheduled search comes
        // due; nothing runs until this advance.
        scheduler.advance(device::kFirstSearchDelayMs);
        // ASSERT_TRUE returns only from this helper, so a caller that must stop on failure has to
        // check HasFatalFailure itself.
        ASSERT_TRUE(session->waitIdle());
    }
    // The id of the session's device thread.
    std::thread::id deviceThread() {
        // The result of call is dereferenced unchecked, so this relies on the session running the
        // job.
        return *session->call<std::thread::id>(
            [](app::OperationContext&) { return std::this_thread::get_id(); });
    }

    emulator::VirtualHidBackend backend;
    InstantSleeper sleeper;
    device::ManualScheduler scheduler;
    texts::TextTables texts;
    RecordingFrontEnd front;
    FedHotplugSource hotplug;
    std::vector<std::string> paths;
    std::unique_ptr<app::MouseSession> session = std::make_unique<app::MouseSession>(
        app::SessionParts{.backend = backend,
                          .sleeper = sleeper,
                          .scheduler = scheduler,
                          .texts = texts,
                          .events = front,
                          .questions = front,
                          .makerVendorId = build::kMakerVendorId,
                          .hotplug = &hotplug});
};

}  // namespace tq58n::test
