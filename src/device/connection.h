#pragma once
// The connection globals: which interface is the connected mouse and what it said about itself.
// Shared by the loader, the UI thread and every worker, so every access is synchronised.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tq58n::device {

struct MouseIdentity {
    int firmwareVersion = 0;
    int featureVariant = 0;
    int dpiStepCount = 200;  // slider positions before the first connection
    // Where the identity came from: the interface's vendor id and its identity string (string
    // descriptor 199, raw), as discovery met them.
    std::uint16_t vendorId = 0;
    std::vector<std::uint8_t> identityString{};
};

class Connection {
public:
    // Lower-cased interface path of the connected mouse; empty when no mouse is connected.
    std::string devicePath() const;
    void setDevicePath(std::string path);
    bool connected() const { return !devicePath().empty(); }

    MouseIdentity identity() const;
    void setIdentity(const MouseIdentity& identity);

    // Set while a connection loader runs, so that a second one is not started.
    std::atomic<bool> loading{false};
    // Set while the firmware-too-old flow runs: blocks new searches and arrival handling.
    std::atomic<bool> upgrading{false};

private:
    mutable std::mutex mutex_;
    std::string devicePath_;
    MouseIdentity identity_;
};

}  // namespace tq58n::device
