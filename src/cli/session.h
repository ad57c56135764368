#pragma once
// What one tq58nctl command works with: the HID backend (the machine's devices or the virtual
// mouse), optionally traced, and the device link on top of it.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_codes.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/discovery.h"
#include "device/sleeper.h"
#include "emulator/virtual_mouse.h"
#include "platform/file_lock.h"

namespace tq58n::cli {

struct GlobalOptions {
    bool virtualMouse = false;
    std::string statePath;  // with virtualMouse: where the virtual mouse lives; may be empty
    bool trace = false;
    bool json = false;
    std::optional<int> language;  // --language: language id of the printed texts
};

class Session {
public:
    // Null with the reason in error when the virtual mouse's state cannot be loaded.
    static std::unique_ptr<Session> open(const GlobalOptions& options, std::string& error);
    ~Session();

    device::HidBackend& backend() { return *backend_; }
    device::Connection& connection() { return connection_; }
    device::DeviceLink& link() { return *link_; }
    device::Discovery& discovery() { return *discovery_; }
    device::CommandSet& commands() { return *commands_; }

    // Whether the backend is the built-in virtual mouse's.
    bool isVirtual() const { return virtualMouse_ != nullptr; }

    // Searches for the mouse as the program does at connection and keeps its path.
    bool connect();

    // Writes the virtual mouse back to its state file; empty on success, else the reason.
    std::string save();

private:
    Session() = default;

    std::unique_ptr<platform::FileLock> stateLock_;
    std::string statePath_;
    std::shared_ptr<emulator::VirtualMouse> virtualMouse_;
    std::unique_ptr<device::HidBackend> base_;
    std::unique_ptr<device::HidBackend> trace_;
    device::HidBackend* backend_ = nullptr;
    device::SystemSleeper sleeper_;
    device::Connection connection_;
    std::unique_ptr<device::DeviceLink> link_;
    std::unique_ptr<device::Discovery> discovery_;
    std::unique_ptr<device::CommandSet> commands_;
};

}  // namespace tq58n::cli
