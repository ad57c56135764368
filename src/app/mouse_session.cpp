#include "app/mouse_session.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "app/device_thread.h"
#include "app/display_state.h"
#include "app/injected_input.h"
#include "app/posting_scheduler.h"
#include "app/vendor_report_router.h"
#include "config/conversions.h"
#include "device/device_change.h"
#include "device/discovery.h"
#include "device/protocol.h"
#include "firmware/boot_loader_search.h"
#include "firmware/too_old_flow.h"

namespace tq58n::app {
namespace {

constexpr std::size_t kTiltByte = 9;

// What operationFailed says after an operation whose exchanges did not all get through.
constexpr const char* kMouseWentAway = "The mouse went away before the operation was done.";
constexpr const char* kLoadIncomplete =
    "The mouse's configuration could not be read: the mouse did not answer every request.";
constexpr const char* kExchangesLost =
    "The mouse did not answer every request (busy or unplugged); the operation may be "
    "incomplete.";

// What the status-report handling compares before and after a report.
struct ShownStatus {
    int profile = -1;
    int level = -1;
    config::DpiLevel dpi;
};

ShownStatus shownStatus(const config::ConfigurationModel& model) {
    ShownStatus shown{model.currentProfile, model.currentDpiLevel, {}};
    if (shown.level >= 0 && shown.level < config::layout::kDpiLevelCount) {
        shown.dpi = model.dpi[static_cast<std::size_t>(shown.level)];
    }
    return shown;
}

}  // namespace

// The session's insides. It is also what the configuration logic sees as its front end: events
// go on to the session's front end (a finished load only once the session has seen the mouse
// is still there), and questions go to the front end's questions and wait for the answer.
struct MouseSession::Impl final : config::UiEvents, config::UiQuestions {
    explicit Impl(SessionParts p);

    // config::UiEvents, on the device thread (the load, the workers' flows).
    void showProgress(double fraction) override { parts.events.showProgress(fraction); }
    void hideProgress() override { parts.events.hideProgress(); }
    void modelChanged(std::uint64_t revision, unsigned changes) override {
        parts.events.modelChanged(revision, changes);
    }
    void showMessage(const std::string& text, const std::string& caption) override {
        parts.events.showMessage(text, caption);
    }
    void closeEditors() override { parts.events.closeEditors(); }
    void bringToFront() override { parts.events.bringToFront(); }
    void displayState(int level, int profile, bool angleSnapping) override {
        if (parts.display != nullptr) {
            parts.display->setStepCount(connection.identity().dpiStepCount);
            parts.display->setShown(level, profile);
        }
        parts.events.displayState(level, profile, angleSnapping);
    }
    void configurationLoaded() override { loadFinished = true; }

    // config::UiQuestions, on the device thread.
    bool askYesNo(const std::string& text, const std::string& caption) override {
        return ask({Question::Kind::YesNo, text, caption, {}, {}}).yes;
    }
    bool acknowledge(const std::string& text, const std::string& caption) override {
        return ask({Question::Kind::Acknowledge, text, caption, {}, {}}).yes;
    }
    std::optional<std::string> chooseFile(const config::FileQuestion& question) override {
        return ask({Question::Kind::ChooseFile, {}, question.caption, question, {}}).text;
    }
    std::optional<std::string> enterName(const std::string& prompt,
                                         const std::string& current) override {
        return ask({Question::Kind::EnterName, prompt, {}, {}, current}).text;
    }
    QuestionAnswer ask(const Question& question);

    // Queues an operation; `completed` runs after it and its after-check, `dropped` instead of
    // both when the session ends first.
    bool post(std::function<void(OperationContext&)> operation, std::function<void()> dropped = {},
              std::function<void()> completed = {});
    void searchAndLoad();
    void handleDeviceEvent(const device::DeviceEvent& event);
    void afterOperation(std::uint64_t failedBefore);
    void lost(const std::string& path);
    void setState(DeviceState next);
    void onVendorReport(std::span<const std::uint8_t> report);
    void runFirmwareTooOldFlow();
    void offerToFinishUpgrade();
    void end();

    SessionParts parts;
    device::Connection connection;
    device::DeviceLink link{parts.backend, parts.sleeper, parts.lockWait};
    device::Discovery discovery{link, connection, parts.makerVendorId};
    device::CommandSet commands{link, connection};
    config::ModelStore model;
    PostingScheduler scheduler{
        parts.scheduler, [this](std::function<void()> handler) {
            post([handler = std::move(handler)](OperationContext&) { handler(); });
        }};
    config::ConfigurationSync sync{{commands, discovery, connection, model, *this, *this, scheduler,
                                    parts.sleeper, parts.texts}};
    VendorReportRouter router{sync, parts.display, parts.injected};
    OperationContext context{sync,  commands, discovery, connection, link,
                             model, *this,    *this,     scheduler,  parts.texts};

    std::atomic<DeviceState> state{DeviceState::NoMouse};
    std::atomic<bool> ending{false};
    bool loadFinished = false;       // device thread only
    bool bootLoaderOffered = false;  // device thread only: asked since the last load
    std::string connectedPath;       // device thread only: the path the front end was told of

    std::mutex questionsMutex;  // guards pendingQuestions
    std::set<std::shared_ptr<QuestionReply>> pendingQuestions;

    std::unique_ptr<device::InputSubscription> subscription;
    bool started = false;
    DeviceThread thread;  // last: its jobs use everything above
};

MouseSession::Impl::Impl(SessionParts p) : parts(std::move(p)) {
    model.setListener([this](std::uint64_t revision, unsigned changes) {
        parts.events.modelChanged(revision, changes);
    });
    sync.setFirmwareTooOldHandler([this] { runFirmwareTooOldFlow(); });
    if (parts.saveSettings) sync.setSaveSettingsHandler(parts.saveSettings);
}

QuestionAnswer MouseSession::Impl::ask(const Question& question) {
    auto reply = std::make_shared<QuestionReply>();
    {
        std::lock_guard lock(questionsMutex);
        if (ending) return {};
        pendingQuestions.insert(reply);
    }
    parts.questions.ask(question, reply);
    QuestionAnswer answer = reply->wait();
    std::lock_guard lock(questionsMutex);
    pendingQuestions.erase(reply);
    return answer;
}

bool MouseSession::Impl::post(std::function<void(OperationContext&)> operation,
                              std::function<void()> dropped, std::function<void()> completed) {
    return thread.post(
        [this, operation = std::move(operation), completed = std::move(completed)] {
            const std::uint64_t failedBefore = commands.failedExchanges();
            operation(context);
            afterOperation(failedBefore);
            if (completed) completed();
        },
        std::move(dropped));
}

void MouseSession::Impl::searchAndLoad() {
    if (connection.loading || connection.upgrading) return;
    connection.loading = true;
    if (connection.devicePath().empty()) setState(DeviceState::Loading);
    const config::LoadOutcome outcome = sync.LoadConfiguration();
    connection.loading = false;
    if (outcome == config::LoadOutcome::NoMouse) {
        setState(DeviceState::NoMouse);
        offerToFinishUpgrade();
    }
}

// A mouse that an unfinished upgrade left in its boot loader is no mouse to the search; the
// upgrade can still be finished. Offered once until a mouse loads again, so that a No is not
// asked again at every search.
void MouseSession::Impl::offerToFinishUpgrade() {
    if (!parts.upgradeDialog || bootLoaderOffered || ending) return;
    if (firmware::findBootLoaders(parts.backend).empty()) return;
    bootLoaderOffered = true;
    if (!askYesNo(parts.texts.bootLoaderStr, parts.texts.upgradeStr[4])) return;
    connection.upgrading = true;
    setState(DeviceState::Upgrading);
    const bool ok = parts.upgradeDialog(context, UpgradeTarget::BootLoader);
    connection.upgrading = false;
    setState(DeviceState::NoMouse);
    if (ok) {
        scheduler.restart(config::timer::kConnection, firmware::kSearchAfterUpgradeMs,
                          [this] { searchAndLoad(); });
    }
}

void MouseSession::Impl::handleDeviceEvent(const device::DeviceEvent& event) {
    const std::string before = connection.devicePath();
    const auto action = device::decideDeviceChange(
        event, connection,
        [this](const std::string& path) { return discovery.IsMouseInterface(path); });
    switch (action) {
        case device::DeviceChangeAction::ConnectedMouseRemoved:
            connectedPath.clear();
            parts.events.closeEditors();
            parts.events.mouseRemoved(before);
            setState(DeviceState::NoMouse);
            scheduler.restart(config::timer::kConnection, device::kSearchRestartDelayMs,
                              [this] { searchAndLoad(); });
            break;
        case device::DeviceChangeAction::RestartSearch:
            scheduler.restart(config::timer::kConnection, device::kSearchRestartDelayMs,
                              [this] { searchAndLoad(); });
            break;
        case device::DeviceChangeAction::Ignore:
            // Something that is not the mouse came while none is connected: perhaps the mouse
            // itself, plugged in again while an unfinished upgrade left it in its boot loader.
            if (event.kind == device::DeviceEventKind::Arrival && before.empty() &&
                !connection.upgrading) {
                bootLoaderOffered = false;
                offerToFinishUpgrade();
            }
            break;
    }
}

// After every operation: a mouse that went away during it ends in "no mouse" with a failure
// event; exchanges that did not get through are a failure event too; a load that finished with
// the mouse still there is announced (also an incomplete one, whose model says so).
void MouseSession::Impl::afterOperation(std::uint64_t failedBefore) {
    const bool loaded = std::exchange(loadFinished, false);
    const bool exchangesFailed = commands.failedExchanges() != failedBefore;
    const std::string path = connection.devicePath();
    if (path.empty()) {
        if (!connectedPath.empty() && !connection.upgrading) {
            // The firmware-too-old flow or a search let the mouse go; when the operation's
            // exchanges failed first, the mouse went away under it.
            if (exchangesFailed) parts.events.operationFailed(kMouseWentAway);
            connectedPath.clear();
            setState(DeviceState::NoMouse);
        }
        return;
    }
    if (parts.backend.open(path) == nullptr) {
        parts.events.operationFailed(kMouseWentAway);
        lost(path);
        return;
    }
    if (exchangesFailed) {
        const bool loadIncomplete =
            loaded && !model.read([](const auto& m) { return m.loadComplete; });
        parts.events.operationFailed(loadIncomplete ? kLoadIncomplete : kExchangesLost);
    }
    if (!loaded) return;
    if (path != connectedPath) {
        connectedPath = path;
        parts.events.mouseArrived(path, connection.identity());
    }
    parts.events.configurationLoaded();
    bootLoaderOffered = false;
    setState(DeviceState::Connected);
}

void MouseSession::Impl::lost(const std::string& path) {
    connection.setDevicePath({});
    connectedPath.clear();
    parts.events.closeEditors();
    parts.events.mouseRemoved(path);
    setState(DeviceState::NoMouse);
    // As after a removal: the search runs again, so the mouse is found once it is back.
    scheduler.restart(config::timer::kConnection, device::kSearchRestartDelayMs,
                      [this] { searchAndLoad(); });
}

void MouseSession::Impl::setState(DeviceState next) {
    if (state.exchange(next) != next) parts.events.deviceStateChanged(next);
}

void MouseSession::Impl::onVendorReport(std::span<const std::uint8_t> report) {
    if (ending) return;
    const ShownStatus before = model.read(shownStatus);
    const RoutedReport routed = router.route(report);
    if (routed.kind == config::VendorReport::Status) {
        const ShownStatus after = model.read(shownStatus);
        if (after.profile != before.profile) parts.events.profileChanged(after.profile);
        if (after.level != before.level || !(after.dpi == before.dpi)) {
            parts.events.dpiLevelChanged(after.level, config::stepToDpi(after.dpi.x),
                                         config::stepToDpi(after.dpi.y));
        }
    } else if (routed.kind == config::VendorReport::TiltTouch && report.size() > kTiltByte) {
        parts.events.tiltTouch(static_cast<std::int8_t>(report[kTiltByte]), (report[2] & 1) != 0);
    }
}

void MouseSession::Impl::runFirmwareTooOldFlow() {
    setState(DeviceState::Upgrading);
    firmware::FirmwareTooOldFlow flow(
        {connection, discovery, *this, scheduler, parts.sleeper, parts.texts},
        [this] {
            return parts.upgradeDialog && !ending &&
                   parts.upgradeDialog(context, UpgradeTarget::Mouse);
        },
        [this] { searchAndLoad(); });
    (void)flow.run();
    connectedPath.clear();
    setState(DeviceState::NoMouse);
}

void MouseSession::Impl::end() {
    // No operation may start once the session ends: the queue goes first, so that the operation
    // whose question is answered No below is the last one to run.
    thread.close();
    {
        std::lock_guard lock(questionsMutex);
        ending = true;
        for (const auto& reply : pendingQuestions) reply->cancel();
    }
    subscription.reset();  // waits for a report being routed
    scheduler.close();
    thread.stop();
}

MouseSession::MouseSession(SessionParts parts) : impl_(std::make_unique<Impl>(std::move(parts))) {}

MouseSession::~MouseSession() {
    impl_->end();
}

void MouseSession::start() {
    if (std::exchange(impl_->started, true)) return;
    Impl* impl = impl_.get();
    impl->subscription = impl->parts.backend.subscribeVendorInput(
        [impl](const std::string&, std::span<const std::uint8_t> report) {
            impl->onVendorReport(report);
        });
    requestSearch(device::kFirstSearchDelayMs);
}

bool MouseSession::onHotplugReadable() {
    if (impl_->parts.hotplug == nullptr) return false;
    auto events = impl_->parts.hotplug->takeEvents();
    if (events.empty()) return false;
    const std::string inUse = devicePath();
    const bool removed =
        !inUse.empty() && std::any_of(events.begin(), events.end(), [&](const auto& event) {
            return event.kind == device::DeviceEventKind::Removal &&
                   device::toLowerAscii(event.path) == inUse;
        });
    Impl* impl = impl_.get();
    impl->post([impl, events = std::move(events)](OperationContext&) {
        for (const auto& event : events) impl->handleDeviceEvent(event);
    });
    return removed;
}

void MouseSession::onInstanceRequest(platform::InstanceRequest request) {
    if (request != platform::InstanceRequest::Reload) return;
    Impl* impl = impl_.get();
    impl->post([impl](OperationContext&) { impl->searchAndLoad(); });
}

void MouseSession::requestSearch(int delayMs) {
    Impl* impl = impl_.get();
    impl->scheduler.restart(config::timer::kConnection, delayMs, [impl] { impl->searchAndLoad(); });
}

bool MouseSession::post(Operation operation) {
    return impl_->post(std::move(operation));
}

bool MouseSession::run(Operation operation) {
    if (impl_->thread.isCurrent()) {
        // Already on the device thread: waiting for the queue would wait for itself.
        operation(impl_->context);
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
        bool ran = false;
    };
    auto done = std::make_shared<Done>();
    auto finish = [done](bool ran) {
        std::lock_guard lock(done->mutex);
        done->finished = true;
        done->ran = ran;
        done->cv.notify_all();
    };
    impl_->post([&operation](OperationContext& context) { operation(context); },
                [finish] { finish(false); }, [finish] { finish(true); });
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->finished; });
    return done->ran;
}

bool MouseSession::waitIdle() {
    return run([](OperationContext&) {});
}

DeviceState MouseSession::state() const {
    return impl_->state;
}
std::string MouseSession::devicePath() const {
    return impl_->connection.devicePath();
}
device::MouseIdentity MouseSession::identity() const {
    return impl_->connection.identity();
}
const config::ModelStore& MouseSession::model() const {
    return impl_->model;
}

}  // namespace tq58n::app
