#pragma once
// What one tq58nctl command works with: the HID backend (the machine's devices or the virtual
// mouse), optionally traced, and the mouse session that owns it. A verb's work runs on the
// session's device thread (run); the device accessors are valid only there.
// With --virtual-mouse=STATE the virtual mouse is shared between processes (see
// backends::MouseBackend).

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/defaults_cache_file.h"
#include "app/mouse_session.h"
#include "backends/mouse_backend.h"
#include "cli/cli_front_end.h"
#include "cli/exit_codes.h"
#include "cli/trace_backend.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/discovery.h"
#include "device/scheduler.h"
#include "device/sleeper.h"
#include "emulator/wire_timing.h"
#include "platform/hotplug_source.h"
#include "texts/text_tables.h"

namespace tq58n::cli {

// What tq58nctl takes from the machine, given instead by a test that runs commands in its own
// process: the virtual mouse in place of the machine's HID devices, and the exchanges' pauses.
// Other processes are not told of changes then.
struct InProcessMouse {
    std::shared_ptr<emulator::VirtualMouse> mouse;
    device::Sleeper& sleeper;
};

struct GlobalOptions {
    const InProcessMouse* inProcess = nullptr;  // set by tests only
    bool virtualMouse = false;
    std::string statePath;  // with virtualMouse: where the virtual mouse lives; may be empty
    bool trace = false;
    bool json = false;
    std::optional<int> language;  // --language: language id of the printed texts
    // --virtual-transfer-us, --virtual-busy-us: the timing of a virtual mouse this process has
    // (not of one another process serves).
    emulator::WireTiming wireTiming;
    bool noCache = false;  // --no-cache: every load asks the mouse for all factory defaults
};

using backends::kLockNoticeAfter;
using backends::kLockTimeout;
using backends::lockFailure;
// The wait for a lock, told on standard error.
device::LockWait lockWaitFor(const std::string& what);

// How `watch` runs the session instead of the verbs' way: its events and questions go to the
// watch's front end, timers run on the real clock, and hot-plug events come from the machine (or
// the virtual mouse).
struct Watching {
    app::SessionEvents& events;
    app::FrontEndQuestions& questions;
};

class Session {
public:
    // Null with the reason in error when the virtual mouse's state cannot be loaded or served.
    // With requireState, a STATE that nobody serves must exist. When watching and the machine's
    // hot-plug events cannot be had, the reason is in error and the session runs without them.
    static std::unique_ptr<Session> open(const GlobalOptions& options, const Reporter& reporter,
                                         std::string& error, const Watching* watching = nullptr,
                                         bool requireState = false);
    ~Session();

    // Runs body on the device thread and waits for it; false when it did not run.
    bool run(const std::function<void()>& body);
    // The same with the operation's own services.
    bool run(const std::function<void(app::OperationContext&)>& body);

    app::MouseSession& mouse() { return *mouse_; }
    CliFrontEnd& frontEnd() { return frontEnd_; }
    device::ManualScheduler& scheduler() { return scheduler_; }
    // The hot-plug source when watching; null when there is none.
    platform::HotplugSource* hotplug() { return hotplug_.get(); }

    // Inside run only.
    device::HidBackend& backend() { return *backend_; }
    device::Connection& connection() { return context().connection; }
    device::DeviceLink& link() { return context().link; }
    device::Discovery& discovery() { return context().discovery; }
    device::CommandSet& commands() { return context().commands; }
    config::UiQuestions& questions() { return context().questions; }

    // For waits that are not pauses of the mouse's exchanges (a dialog polling a worker): never
    // written to the trace, so that the trace's pauses stay those of the wire.
    device::Sleeper& untracedSleeper() { return sleeper_; }

    // Whether the backend is the built-in virtual mouse's (served here or by another process).
    bool isVirtual() const { return base_->isVirtual(); }

    // Inside run: searches for the mouse as the program does at connection and keeps its path.
    bool connect();

    // The verb changed the mouse: a running tray application is asked to read it again.
    void noteMouseChanged() { mouseChanged_ = true; }
    bool mouseChanged() const { return mouseChanged_; }

    // Presses a button of the virtual mouse, where it is served; the reports it sent, nullopt
    // when its server has gone. Only for a virtual session.
    std::optional<std::vector<std::vector<std::uint8_t>>> pressVirtualButton(int button);

    // Ends the command's use of the mouse: a serving process first serves the processes still
    // connected until they end, then writes the virtual mouse back to its state file. Empty on
    // success, else the reason.
    std::string save();

private:
    Session(const Reporter& reporter, device::Sleeper* sleeper)
        : sleeper_(sleeper != nullptr ? *sleeper : systemSleeper_), frontEnd_(reporter, sleeper_) {}
    app::OperationContext& context();

    // First, so that they outlive the virtual mouse's handles, which spend their transfer times
    // on them.
    device::SystemSleeper systemSleeper_;
    device::Sleeper& sleeper_;  // a test's own, or systemSleeper_
    std::unique_ptr<backends::MouseBackend> base_;
    std::unique_ptr<TraceBackend> trace_;
    std::unique_ptr<TraceSleeper> traceSleeper_;
    device::HidBackend* backend_ = nullptr;
    CliFrontEnd frontEnd_;
    device::ManualScheduler scheduler_;
    std::unique_ptr<device::Scheduler> realClock_;
    std::unique_ptr<platform::HotplugSource> hotplug_;
    texts::TextTables texts_;
    std::unique_ptr<app::DefaultsCacheFiles> defaultsCache_;  // unless --no-cache
    app::OperationContext* context_ = nullptr;                // while run's body runs
    bool mouseChanged_ = false;
    std::unique_ptr<app::MouseSession> mouse_;  // last: its thread uses everything above
};

}  // namespace tq58n::cli
