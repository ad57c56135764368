/*
 * Opens the HID backend that a mouse session uses. For a virtual mouse kept in STATE, it also
 * decides whether this process connects to another process's server or serves the mouse itself.
 * open picks one of three paths: the system backend, a virtual mouse that lives only in this
 * process, or attachVirtualMouse. attachVirtualMouse alternates between connecting to STATE.sock
 * and taking STATE.lock. Whichever succeeds first decides the role, and serveVirtualMouse then
 * loads STATE and serves it. client_, virtualMouse_ and server_ record which case holds, and later
 * calls branch on them. save must come last, because it drains the connected processes before
 * writing STATE back.
 */
#include "backends/mouse_backend.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#include "backends/virtual_hotplug_source.h"
#include "emulator/state_file.h"
#include "emulator/virtual_hid_backend.h"
#include "files/whole_file.h"
#include "platform/system_hid_backend.h"

namespace tq58n::backends {

namespace {

// How often serve-or-connect tries again while another process holds STATE without serving it
// yet (it is starting, or saving as it ends).
constexpr std::chrono::milliseconds kAttachRetry{20};

}  // namespace

// what and tell are captured by value, so the notice stays valid after the caller's strings are
// gone. Every lock shares kLockTimeout and kLockNoticeAfter, so each wait speaks after 1 second
// and gives up after 10.
device::LockWait lockWaitFor(const std::string& what, Tell tell) {
    device::LockWait wait;
    wait.timeout = kLockTimeout;
    wait.noticeAfter = kLockNoticeAfter;
    wait.notice = [what, tell = std::move(tell)] {
        tell("waiting for " + what + ", held by another process");
    };
    return wait;
}

// Only ETIMEDOUT gets the timeout sentence, e.g. "gave up waiting for X: another process has held
// it for 10 seconds; ...". Any other status is reported with its own reason.
std::string lockFailure(const std::string& what, const device::HidStatus& status) {
    if (status.error() == ETIMEDOUT) {
        return "gave up waiting for " + what + ": another process has held it for " +
               std::to_string(kLockTimeout.count()) + " seconds; try again when it has ended.";
    }
    return "cannot lock " + what + ": " + status.reason() + ".";
}

// The system backend is chosen when no virtual mouse is asked for. A caller's mouse or an empty
// statePath gives a virtual mouse that lives only here: statePath_ stays empty, so nothing is
// loaded or saved. Otherwise the mouse comes through STATE. wireTiming_ and wire_ are set first
// because virtualBackend reads them.
std::unique_ptr<MouseBackend> MouseBackend::open(const BackendChoice& choice, Tell tell,
                                                 std::string& error) {
    std::unique_ptr<MouseBackend> opened(new MouseBackend(std::move(tell)));
    if (!choice.virtualMouse) {
        opened->base_ = platform::makeSystemHidBackend();
        return opened;
    }
    opened->virtual_ = true;
    opened->wireTiming_ = choice.wireTiming;
    opened->wire_ = choice.wire;
    if (choice.mouse || choice.statePath.empty()) {
        opened->virtualMouse_ =
            choice.mouse ? choice.mouse : std::make_shared<emulator::VirtualMouse>();
        opened->base_ = opened->virtualBackend();
        return opened;
    }
    // On failure the partly built object is dropped, and error carries the reason.
    if (!opened->attachVirtualMouse(choice.statePath, choice.requireState, error)) return nullptr;
    return opened;
}

MouseBackend::~MouseBackend() = default;

// This applies the wire timing and records virtualPath_, which makeHotplugSource later needs for
// its events. The sleeper, when given, is only borrowed, which is why it must outlive the backend.
std::unique_ptr<device::HidBackend> MouseBackend::virtualBackend() {
    virtualMouse_->setTiming(wireTiming_);
    auto backend = std::make_unique<emulator::VirtualHidBackend>();
    if (wire_ != nullptr) backend->setWireSleeper(*wire_);
    virtualPath_ = backend->addMouse(virtualMouse_);
    return backend;
}

// A mouse served by another process has no virtualMouse_ here, so its timing is not this process's
// to report.
std::optional<emulator::WireTiming> MouseBackend::ownWireTiming() const {
    if (!virtualMouse_) return std::nullopt;
    return wireTiming_;
}

// Each pass tries the socket before the lock, so a running server is joined rather than raced. On
// connect, client_ aliases the backend now owned by base_. On lock, this process serves.
// EWOULDBLOCK means the holder is not serving yet. The loop then sleeps 20 ms and tries again,
// speaks once after kLockNoticeAfter, and gives up after kLockTimeout, which is about 500 tries in
// 10 seconds.
bool MouseBackend::attachVirtualMouse(const std::string& statePath, bool requireState,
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
        // EPERM is not retried: the socket belongs to another user, so waiting cannot change the
        // outcome.
        if (connected.status.error() == EPERM) {
            error = "'" + socketPath + "' is served by another user's process; use another STATE.";
            return false;
        }
        platform::FileLockResult locked = platform::tryLockFile(statePath + ".lock");
        if (locked.lock) {
            // The lock stays held for the object's lifetime, so other processes keep waiting until
            // this one has saved and gone.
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
            tell_("waiting for the virtual mouse in '" + statePath + "', held by another process");
        }
        std::this_thread::sleep_for(kAttachRetry);
    }
}

// This runs only with STATE.lock held, so no other process loads or saves STATE meanwhile.
bool MouseBackend::serveVirtualMouse(const std::string& statePath, bool requireState,
                                     std::string& error) {
    std::error_code missing;
    // Anything but a clear "not there" is loaded, so that its problem is told.
    if (std::filesystem::exists(statePath, missing) || missing) {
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
    // Checked before anything runs, so that nothing reports success that the state file could
    // not keep.
    if (error = files::writeProblem(statePath); !error.empty()) return false;
    // statePath_ is set only after every check has passed, so save writes STATE back only when it
    // was loaded or created here.
    statePath_ = statePath;
    base_ = virtualBackend();
    // The mouse is served untraced: each process traces its own reports.
    platform::BackendServerResult served = platform::serveBackend(
        *base_, statePath + ".sock",
        [mouse = virtualMouse_](int button) { return mouse->press(button); });
    // Without a socket (a path too long for one) the mouse stays this process's alone; STATE's
    // lock still keeps the others waiting until it is saved.
    server_ = std::move(served.server);
    return true;
}

// virtualMouse_ is checked first. A mouse served elsewhere (client_ set) gives null and leaves
// error as it was.
std::unique_ptr<platform::HotplugSource> MouseBackend::makeHotplugSource(std::string& error) {
    if (virtualMouse_) return VirtualHotplugSource::make(virtualMouse_, virtualPath_, error);
    if (client_ != nullptr) return nullptr;
    auto made = platform::makeSystemHotplugSource();
    error = made.error;
    return std::move(made.source);
}

// When another process serves the mouse, the press travels over its socket, and nullopt then means
// that server has gone.
std::optional<std::vector<std::vector<std::uint8_t>>> MouseBackend::pressVirtualButton(int button) {
    if (client_ != nullptr) return client_->press(button);
    if (virtualMouse_) return virtualMouse_->press(button);
    return std::nullopt;
}

// finish keeps serving until the clients end, telling the user after kLockNoticeAfter how many
// remain, e.g. "to 2 other processes". The server is reset before saving. An empty result also
// covers the cases with nothing to save: the system backend, a connected client, or a virtual
// mouse without STATE.
std::string MouseBackend::save() {
    if (server_) {
        server_->finish(kLockNoticeAfter, [this](int clients) {
            tell_("still serving the virtual mouse in '" + statePath_ + "' to " +
                  std::to_string(clients) + (clients == 1 ? " other process" : " other processes") +
                  "; waiting for them to end");
        });
        server_.reset();
    }
    if (!virtualMouse_ || statePath_.empty()) return {};
    return emulator::saveVirtualMouse(*virtualMouse_, statePath_);
}

}  // namespace tq58n::backends
