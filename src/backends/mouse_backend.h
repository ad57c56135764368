#pragma once
// Which HID backend a program's mouse session talks to: the machine's hidraw nodes, or the
// virtual mouse. A virtual mouse is this process's own (nothing saved), or lives in a state file
// STATE: the first process serves it to the others (a socket STATE.sock beside it, while it holds
// STATE.lock); a process that finds it served talks to the served mouse instead of loading STATE.
// Only the serving process saves STATE.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/sleeper.h"
#include "emulator/virtual_mouse.h"
#include "emulator/wire_timing.h"
#include "platform/backend_sharing.h"
#include "platform/file_lock.h"
#include "platform/hotplug_source.h"

namespace tq58n::backends {

// How long a program waits for a lock that another process holds, and when it says so.
inline constexpr std::chrono::seconds kLockTimeout{10};
inline constexpr std::chrono::seconds kLockNoticeAfter{1};

// Says one sentence to the user (a command-line tool on standard error).
using Tell = std::function<void(const std::string& sentence)>;

// The wait for a lock: tells what it waits for (once), gives up after kLockTimeout.
device::LockWait lockWaitFor(const std::string& what, Tell tell);
// One sentence for a lock that could not be had.
std::string lockFailure(const std::string& what, const device::HidStatus& status);

struct BackendChoice {
    bool virtualMouse = false;
    std::string statePath;  // with virtualMouse: where the virtual mouse lives; may be empty
    // With a statePath: a STATE that nobody serves must exist.
    bool requireState = false;
    // A virtual mouse of the caller's own (tests): used as it is, nothing loaded or saved.
    std::shared_ptr<emulator::VirtualMouse> mouse = nullptr;
    // The wire's timing of a virtual mouse this process has (not of one another process serves),
    // and where its transfer times are spent: the sleeper of the exchanges' own pauses keeps both
    // on one timeline. It must outlive the backend; null: the backend's own.
    emulator::WireTiming wireTiming{};
    device::Sleeper* wire = nullptr;
};

class MouseBackend {
public:
    // Null with the reason in error when the virtual mouse's state cannot be loaded or served.
    static std::unique_ptr<MouseBackend> open(const BackendChoice& choice, Tell tell,
                                              std::string& error);
    ~MouseBackend();
    MouseBackend(const MouseBackend&) = delete;
    MouseBackend& operator=(const MouseBackend&) = delete;

    device::HidBackend& backend() { return *base_; }
    // Whether this is the built-in virtual mouse (served here or by another process).
    bool isVirtual() const { return virtual_; }
    // The timing of the virtual mouse when it lives in this process; nothing otherwise.
    std::optional<emulator::WireTiming> ownWireTiming() const;

    // Arrivals and removals: the virtual mouse's own, the machine's for the real mouse. A
    // virtual mouse served by another process has none of its own (its reports still arrive
    // through the server): null with an empty error. Null with the reason when they cannot be had.
    std::unique_ptr<platform::HotplugSource> makeHotplugSource(std::string& error);

    // Presses a button of the virtual mouse, where it is served; the reports it sent, nullopt
    // when its server has gone or the mouse is not virtual.
    std::optional<std::vector<std::vector<std::uint8_t>>> pressVirtualButton(int button);

    // Ends this process's use of the mouse: a serving process first serves the processes still
    // connected until they end, then writes the virtual mouse back to its state file. Empty on
    // success, else the reason.
    std::string save();

private:
    explicit MouseBackend(Tell tell) : tell_(std::move(tell)) {}
    bool attachVirtualMouse(const std::string& statePath, bool requireState, std::string& error);
    bool serveVirtualMouse(const std::string& statePath, bool requireState, std::string& error);
    // The backend of the virtual mouse that lives here, with the chosen wire timing.
    std::unique_ptr<device::HidBackend> virtualBackend();

    Tell tell_;
    emulator::WireTiming wireTiming_;
    device::Sleeper* wire_ = nullptr;
    bool virtual_ = false;
    std::unique_ptr<platform::FileLock> stateLock_;  // held while this process serves STATE
    std::string statePath_;                          // set only when this process saves STATE
    std::string virtualPath_;  // the interface path of the virtual mouse served here
    std::shared_ptr<emulator::VirtualMouse> virtualMouse_;  // when the mouse lives here
    std::unique_ptr<device::HidBackend> base_;
    platform::BackendClient* client_ = nullptr;        // base_, when another process serves STATE
    std::unique_ptr<platform::BackendServer> server_;  // goes before base_, which it serves
};

}  // namespace tq58n::backends
