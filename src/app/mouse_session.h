#pragma once
// The one owner of the mouse in a process. A session holds the whole connection chain:
// hot-plug events -> arrival/removal rules -> connection timer (10 ms first search, 500 ms
// after an arrival or removal) -> LoadConfiguration -> firmware-too-old flow -> vendor input
// reports -> status, window request, tilt and touch routing; and it runs every exchange of the
// process on its device thread, as a serial FIFO queue of operations (load, edits, debounced
// writes, button commits, calibration, backup, restore, reset, macro transfers, upgrade).
//
// Threads:
// - post/run/call, onHotplugReadable, onInstanceRequest, requestSearch, state, devicePath,
//   identity and model() may be called from any thread. run/call/waitIdle wait for the queue;
//   called on the device thread (inside an operation) they run the operation at once instead.
//   Event and question callbacks must not wait for the session.
// - With a manual clock, wait (waitIdle) after onHotplugReadable before moving the clock: the
//   arrival/removal rules set the connection timer on the device thread.
// - Operations run on the device thread; only they touch the mouse and change the model.
// - The scheduler's handlers post their work to the device thread.
// - Events reach SessionEvents from the device thread and from the backend's input-report
//   thread; questions reach FrontEndQuestions on the device thread.
// Destroying the session answers pending questions No, drops queued operations (their waiters
// get false / nothing), cancels the session's timers and joins the device thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/session_events.h"
#include "app/session_questions.h"
#include "config/configuration_sync.h"
#include "config/model_store.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/discovery.h"
#include "device/hid_backend.h"
#include "device/scheduler.h"
#include "device/sleeper.h"
#include "platform/hotplug_source.h"
#include "platform/instance_channel.h"
#include "texts/text_tables.h"

namespace tq58n::app {

class DisplayState;
class InjectedInput;

// What an operation works with, on the device thread. Valid only while the operation runs.
struct OperationContext {
    config::ConfigurationSync& sync;
    device::CommandSet& commands;
    device::Discovery& discovery;
    device::Connection& connection;
    device::DeviceLink& link;
    config::ModelStore& model;
    config::UiEvents& events;
    config::UiQuestions& questions;  // waits for the front end's answer
    device::Scheduler& scheduler;    // handlers run on the device thread
    const texts::TextTables& texts;
};

// What an upgrade programs: the mouse (which is sent into its boot loader first), or a boot
// loader left running by an upgrade that did not finish.
enum class UpgradeTarget { Mouse, BootLoader };

// What the session works with; everything outlives the session.
struct SessionParts {
    device::HidBackend& backend;
    device::Sleeper& sleeper;      // the exchanges' polls and pauses
    device::Scheduler& scheduler;  // connection and debounce timers
    const texts::TextTables& texts;
    SessionEvents& events;
    FrontEndQuestions& questions;
    std::uint16_t makerVendorId;
    // How an exchange waits for the mouse while another process holds it.
    device::LockWait lockWait{};
    // Optional: the on-screen display's state (status reports) and the injected input
    // services (tilt and touch notifications).
    DisplayState* display = nullptr;
    InjectedInput* injected = nullptr;
    // Optional: the hot-plug source whose fd the front end watches.
    platform::HotplugSource* hotplug = nullptr;
    // Runs the upgrade dialog (on the device thread) for a mouse whose firmware is too old, or
    // for one that an unfinished upgrade left in its boot loader, and tells whether it ended
    // with OK; without it the firmware-too-old flow only warns.
    std::function<bool(OperationContext&, UpgradeTarget)> upgradeDialog = {};
    // Saves the PC-side per-profile settings as part of a reset.
    std::function<void()> saveSettings = {};
};

class MouseSession {
public:
    using Operation = std::function<void(OperationContext&)>;

    explicit MouseSession(SessionParts parts);
    ~MouseSession();
    MouseSession(const MouseSession&) = delete;
    MouseSession& operator=(const MouseSession&) = delete;

    // Subscribes to the vendor input reports and sets the connection timer to the first
    // search (10 ms). Once.
    void start();

    // The hot-plug source's fd is readable: takes its events and applies the arrival/removal
    // rules on the device thread. True when the mouse in use went away: the front end ends the
    // questions an operation waits on, so that the removal is not held up behind them.
    bool onHotplugReadable();
    // A request of another instance: Reload reads the configuration again (a search and load
    // on the device thread); the others are the front end's.
    void onInstanceRequest(platform::InstanceRequest request);
    // Sets the connection timer: a search and load after delayMs.
    void requestSearch(int delayMs);

    // Queues an operation; false (and it never runs) once the session is ending.
    bool post(Operation operation);
    // Queues an operation and waits until it has run; false when it was dropped.
    bool run(Operation operation);
    // The same, giving the operation's result; nothing when it was dropped.
    template <typename Result>
    std::optional<Result> call(std::function<Result(OperationContext&)> operation) {
        std::optional<Result> result;
        if (!run([&](OperationContext& context) { result = operation(context); })) return {};
        return result;
    }
    // Waits until every operation queued before it has run (timer handlers included once
    // their time has come).
    bool waitIdle();

    [[nodiscard]] DeviceState state() const;
    [[nodiscard]] std::string devicePath() const;
    [[nodiscard]] device::MouseIdentity identity() const;
    // The model; read it from any thread, change it only in operations.
    [[nodiscard]] const config::ModelStore& model() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tq58n::app
