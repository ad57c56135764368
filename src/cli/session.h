#pragma once
// What one tq58nctl command works with: the HID backend (the machine's devices or the virtual
// mouse), optionally traced, and the device link on top of it.
//
// With --virtual-mouse=STATE the first process serves the virtual mouse of STATE to the others
// (a socket STATE.sock beside it, while it holds STATE.lock); a process that finds it served
// talks to the served mouse instead of loading STATE. Only the serving process saves STATE.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/discovery.h"
#include "device/sleeper.h"
#include "emulator/virtual_mouse.h"
#include "platform/backend_sharing.h"
#include "platform/file_lock.h"

namespace tq58n::cli {

struct GlobalOptions {
    bool virtualMouse = false;
    std::string statePath;  // with virtualMouse: where the virtual mouse lives; may be empty
    bool trace = false;
    bool json = false;
    std::optional<int> language;  // --language: language id of the printed texts
};

// How long a command waits for a lock that another process holds, and when it says so.
inline constexpr std::chrono::seconds kLockTimeout{10};
inline constexpr std::chrono::seconds kLockNoticeAfter{1};

// The wait for a lock: says on standard error what it waits for (once), gives up after
// kLockTimeout.
device::LockWait lockWaitFor(const std::string& what);
// One sentence for a lock that could not be had.
std::string lockFailure(const std::string& what, const device::HidStatus& status);

class Session {
public:
    // Null with the reason in error when the virtual mouse's state cannot be loaded or served.
    // With requireState, a STATE that nobody serves must exist.
    static std::unique_ptr<Session> open(const GlobalOptions& options, std::string& error,
                                         bool requireState = false);
    ~Session();

    device::HidBackend& backend() { return *backend_; }
    device::Connection& connection() { return connection_; }
    device::DeviceLink& link() { return *link_; }
    device::Discovery& discovery() { return *discovery_; }
    device::CommandSet& commands() { return *commands_; }

    // Whether the backend is the built-in virtual mouse's (served here or by another process).
    bool isVirtual() const { return virtual_; }

    // Searches for the mouse as the program does at connection and keeps its path.
    bool connect();

    // Presses a button of the virtual mouse, where it is served; the reports it sent, nullopt
    // when its server has gone. Only for a virtual session.
    std::optional<std::vector<std::vector<std::uint8_t>>> pressVirtualButton(int button);

    // Ends the command's use of the mouse: a serving process first serves the processes still
    // connected until they end, then writes the virtual mouse back to its state file. Empty on
    // success, else the reason.
    std::string save();

private:
    Session() = default;

    // Serve-or-connect for --virtual-mouse=STATE.
    bool attachVirtualMouse(const std::string& statePath, bool requireState, std::string& error);
    bool serveVirtualMouse(const std::string& statePath, bool requireState, std::string& error);

    bool virtual_ = false;
    std::unique_ptr<platform::FileLock> stateLock_;  // held while this process serves STATE
    std::string statePath_;                          // set only when this process saves STATE
    std::shared_ptr<emulator::VirtualMouse> virtualMouse_;  // when the mouse lives here
    std::unique_ptr<device::HidBackend> base_;
    platform::BackendClient* client_ = nullptr;        // base_, when another process serves STATE
    std::unique_ptr<platform::BackendServer> server_;  // goes before base_, which it serves
    std::unique_ptr<device::HidBackend> trace_;
    device::HidBackend* backend_ = nullptr;
    device::SystemSleeper sleeper_;
    device::Connection connection_;
    std::unique_ptr<device::DeviceLink> link_;
    std::unique_ptr<device::Discovery> discovery_;
    std::unique_ptr<device::CommandSet> commands_;
};

}  // namespace tq58n::cli
