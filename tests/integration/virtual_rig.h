/*
 * Builds a complete test rig: a virtual HID backend that holds virtual mice, a sleeper that only
 * adds up the requested milliseconds, and the device link, connection, discovery and command set
 * built on top of them. Members are initialized in declaration order, so the backend and sleeper
 * exist before the link that takes them, and the link and connection exist before discovery and
 * commands. plug() creates a mouse, registers it with the backend and keeps its path. commandsOf
 * turns a mouse's recorded requests into code/subcommand pairs.
 */
#pragma once
// A device link wired to virtual mice, with sleeps that cost no time.

#include <atomic>
#include <memory>
#include <string>

#include "build_config.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"
#include "device/discovery.h"
#include "emulator/virtual_hid_backend.h"

namespace tq58n::test {

class InstantSleeper final : public device::Sleeper {
public:
    // Returns at once, so timed retries cost no wall time while tests can still read how long the
    // code meant to wait.
    void sleepMs(int milliseconds) override { total += milliseconds; }
    // Atomic, so sleeps requested from several threads add up without a data race.
    std::atomic<long> total{0};
};

struct VirtualRig {
    explicit VirtualRig(bool withUnrelatedDevices = true) : backend(withUnrelatedDevices) {}

    std::shared_ptr<emulator::VirtualMouse> plug(emulator::VirtualMouseConfig config = {}) {
        auto mouse = std::make_shared<emulator::VirtualMouse>(std::move(config));
        paths.push_back(backend.addMouse(mouse));
        return mouse;
    }

    emulator::VirtualHidBackend backend;
    InstantSleeper sleeper;
    device::DeviceLink link{backend, sleeper};
    device::Connection connection;
    device::Discovery discovery{link, connection, build::kMakerVendorId};
    device::CommandSet commands{link, connection};
    std::vector<std::string> paths;
};

// Command code and subcommand (or query selector) of each request the mouse received.
inline std::vector<std::pair<int, int>> commandsOf(emulator::VirtualMouse& mouse) {
    std::vector<std::pair<int, int>> out;
    for (const auto& request : mouse.traffic().requests()) {
        // When byte 1 is 0 and byte 2 is 2, byte 3 is a query selector and is tagged with 0x20: a
        // request {x, 0, 2, 5} gives (0, 0x25). Otherwise byte 2 is the subcommand.
        const int sub = (request[1] == 0 && request[2] == 2) ? 0x20 | request[3] : request[2];
        out.emplace_back(request[1], sub);
    }
    return out;
}

}  // namespace tq58n::test
