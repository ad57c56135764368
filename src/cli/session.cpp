#include "cli/session.h"

#include <cerrno>
#include <iostream>
#include <thread>

#include "build_config.h"
#include "cli/reporter.h"
#include "cli/trace_backend.h"
#include "cli/user_texts.h"
#include "cli/virtual_hotplug_source.h"
#include "device/timer_thread_scheduler.h"
#include "emulator/state_file.h"
#include "emulator/virtual_hid_backend.h"
#include "files/whole_file.h"
#include "platform/system_hid_backend.h"

namespace tq58n::cli {

namespace {

// How often serve-or-connect tries again while another process holds STATE without serving it
// yet (it is starting, or saving as it ends).
constexpr std::chrono::milliseconds kAttachRetry{20};

void tell(const std::string& sentence) {
    std::cerr << "tq58nctl: " << sentence << '\n' << std::flush;
}

}  // namespace

device::LockWait lockWaitFor(const std::string& what) {
    device::LockWait wait;
    wait.timeout = kLockTimeout;
    wait.noticeAfter = kLockNoticeAfter;
    wait.notice = [what] { tell("waiting for " + what + ", held by another process"); };
    return wait;
}

std::string lockFailure(const std::string& what, const device::HidStatus& status) {
    if (status.error() == ETIMEDOUT) {
        return "gave up waiting for " + what + ": another process has held it for " +
               std::to_string(kLockTimeout.count()) + " seconds; try again when it has ended.";
    }
    return "cannot lock " + what + ": " + status.reason() + ".";
}

std::unique_ptr<Session> Session::open(const GlobalOptions& options, const Reporter& reporter,
                                       std::string& error, const Watching* watching,
                                       bool requireState) {
    std::unique_ptr<Session> session(new Session(reporter));
    session->texts_ = userTexts(options.language);
    session->wireTiming_ = options.wireTiming;
    if (options.virtualMouse) {
        session->virtual_ = true;
        if (options.statePath.empty()) {
            session->virtualMouse_ = std::make_shared<emulator::VirtualMouse>();
            session->base_ = session->virtualBackendFor(session->virtualMouse_);
        } else if (!session->attachVirtualMouse(options.statePath, requireState, error)) {
            return nullptr;
        }
    } else {
        session->base_ = platform::makeSystemHidBackend();
    }
    session->backend_ = session->base_.get();
    device::Sleeper* sleeper = &session->sleeper_;
    if (options.trace) {
        session->trace_ = std::make_unique<TraceBackend>(*session->base_, std::cerr);
        session->traceSleeper_ =
            std::make_unique<TraceSleeper>(session->sleeper_, *session->trace_);
        session->backend_ = session->trace_.get();
        sleeper = session->traceSleeper_.get();
        if (const auto timing = session->wireTiming_;
            session->virtualMouse_ && timing != emulator::WireTiming{}) {
            session->trace_->writeLine("# virtual mouse: " + pauseText(timing.transfer) +
                                       " per feature report, busy " + pauseText(timing.busy) +
                                       " after a request");
        }
    }

    device::Scheduler* scheduler = &session->scheduler_;
    app::SessionEvents* events = &session->frontEnd_;
    app::FrontEndQuestions* questions = &session->frontEnd_;
    if (watching != nullptr) {
        session->realClock_ = std::make_unique<device::TimerThreadScheduler>();
        scheduler = session->realClock_.get();
        events = &watching->events;
        questions = &watching->questions;
        if (session->virtualMouse_) {
            session->hotplug_ =
                VirtualHotplugSource::make(session->virtualMouse_, session->virtualPath_, error);
            if (!session->hotplug_) return nullptr;
        } else if (!session->client_) {
            // A virtual mouse served by another process has no hot-plug events of its own: its
            // reports still arrive through the server.
            auto made = platform::makeSystemHotplugSource();
            session->hotplug_ = std::move(made.source);
            error = made.error;
        }
    }
    session->mouse_ = std::make_unique<app::MouseSession>(app::SessionParts{
        .backend = *session->backend_,
        .sleeper = *sleeper,
        .scheduler = *scheduler,
        .texts = session->texts_,
        .events = *events,
        .questions = *questions,
        .makerVendorId = build::kMakerVendorId,
        .lockWait = lockWaitFor("the mouse"),
        .hotplug = session->hotplug_.get(),
    });
    if (!options.noCache) {
        if (auto folder = app::defaultsCacheFolder(app::processEnvironment())) {
            session->defaultsCache_ = std::make_unique<app::DefaultsCacheFiles>(*folder);
            (void)session->mouse_->run(
                [cache = session->defaultsCache_.get()](app::OperationContext& context) {
                    context.sync.setDefaultsCache(cache);
                });
        }
    }
    return session;
}

bool Session::attachVirtualMouse(const std::string& statePath, bool requireState,
                                 std::string& error) {
    const std::string socketPath = statePath + ".sock";
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        platform::BackendClientResult connected = platform::connectBackend(socketPath);
        if (connected.client) {
            client_ = connected.client.get();
            base_ = std::move(connected.client);
            return true;
        }
        if (connected.status.error() == EPERM) {
            error = "'" + socketPath + "' is served by another user's process; use another STATE.";
            return false;
        }
        platform::FileLockResult locked = platform::tryLockFile(statePath + ".lock");
        if (locked.lock) {
            stateLock_ = std::move(locked.lock);
            return serveVirtualMouse(statePath, requireState, error);
        }
        if (locked.status.error() != EWOULDBLOCK) {
            error = lockFailure("'" + statePath + ".lock'", locked.status);
            return false;
        }
        // Another process holds STATE and does not serve it yet: it is starting or ending.
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= kLockTimeout) {
            error = "gave up waiting for the virtual mouse in '" + statePath +
                    "': another process has held it for " + std::to_string(kLockTimeout.count()) +
                    " seconds without serving it.";
            return false;
        }
        if (!told && waited >= kLockNoticeAfter) {
            told = true;
            tell("waiting for the virtual mouse in '" + statePath + "', held by another process");
        }
        std::this_thread::sleep_for(kAttachRetry);
    }
}

bool Session::serveVirtualMouse(const std::string& statePath, bool requireState,
                                std::string& error) {
    if (fileExists(statePath)) {
        auto loaded = emulator::loadVirtualMouse(statePath);
        if (!loaded.mouse) {
            error = loaded.error;
            return false;
        }
        virtualMouse_ = loaded.mouse;
    } else if (requireState) {
        error = "'" + statePath + "' does not exist; create it with 'virtual init'.";
        return false;
    } else {
        virtualMouse_ = std::make_shared<emulator::VirtualMouse>();
    }
    // Checked before the command runs, so that nothing reports success that the state file
    // could not keep.
    if (error = files::writeProblem(statePath); !error.empty()) return false;
    statePath_ = statePath;
    base_ = virtualBackendFor(virtualMouse_);
    // The mouse is served untraced: each process traces its own reports.
    platform::BackendServerResult served = platform::serveBackend(
        *base_, statePath + ".sock",
        [mouse = virtualMouse_](int button) { return mouse->press(button); });
    // Without a socket (a path too long for one) the mouse stays this process's alone; STATE's
    // lock still keeps the others waiting until it is saved.
    server_ = std::move(served.server);
    return true;
}

std::unique_ptr<device::HidBackend> Session::virtualBackendFor(
    const std::shared_ptr<emulator::VirtualMouse>& mouse) {
    mouse->setTiming(wireTiming_);
    auto backend = std::make_unique<emulator::VirtualHidBackend>();
    backend->setWireSleeper(sleeper_);
    virtualPath_ = backend->addMouse(mouse);
    return backend;
}

Session::~Session() {
    // The device thread ends first, so that no report follows the summary.
    mouse_.reset();
    if (trace_) trace_->writeSummary();
}

bool Session::run(const std::function<void()>& body) {
    return run([&](app::OperationContext&) { body(); });
}

bool Session::run(const std::function<void(app::OperationContext&)>& body) {
    return mouse_->run([&](app::OperationContext& context) {
        context_ = &context;
        body(context);
        context_ = nullptr;
    });
}

app::OperationContext& Session::context() {
    // Only the verbs' bodies inside run reach the device; anything else is a programming error.
    if (context_ == nullptr) std::abort();
    return *context_;
}

bool Session::connect() {
    connection().setDevicePath(discovery().FindMouse());
    return connection().connected();
}

std::optional<std::vector<std::vector<std::uint8_t>>> Session::pressVirtualButton(int button) {
    if (client_) return client_->press(button);
    if (virtualMouse_) return virtualMouse_->press(button);
    return std::nullopt;
}

std::string Session::save() {
    if (server_) {
        server_->finish(kLockNoticeAfter, [this](int clients) {
            tell("still serving the virtual mouse in '" + statePath_ + "' to " +
                 std::to_string(clients) + (clients == 1 ? " other process" : " other processes") +
                 "; waiting for them to end");
        });
        server_.reset();
    }
    if (!virtualMouse_ || statePath_.empty()) return {};
    return emulator::saveVirtualMouse(*virtualMouse_, statePath_);
}

}  // namespace tq58n::cli
