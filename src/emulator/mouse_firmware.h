#pragma once
// The firmware of the virtual mouse: its configuration memory, the 32-byte staging area, the
// live status, the answer to each feature-report request, and what a button press does. Not
// thread-safe by itself; VirtualMouse serialises every call.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/protocol.h"
#include "emulator/mouse_settings.h"
#include "emulator/notifications.h"

namespace tq58n::emulator {

// Answer byte 1. A request that is carried out answers with its command code; these two
// statuses tell that the request had no effect. Neither has the busy bit.
inline constexpr std::uint8_t kStatusBadChecksum = 0x3E;
inline constexpr std::uint8_t kStatusRejected = 0x3F;  // unknown command or argument

// The lift calibration value that a stopped auto-calibration leaves in use.
inline constexpr std::uint16_t kMeasuredLiftCalibration = 0x1C40;

class MouseFirmware {
public:
    explicit MouseFirmware(VirtualMouseConfig config);

    const VirtualMouseConfig& config() const { return config_; }

    // The version the identify command reports: the configured one until new firmware is
    // programmed through the boot loader.
    int firmwareVersion() const { return firmwareVersion_; }
    void setFirmwareVersion(int version) { firmwareVersion_ = version; }

    // Carries out one request and gives the answer the host reads next.
    device::FeatureReport handleRequest(const device::FeatureReport& request);

    // Carries out the function assigned to a button and gives the notifications to send.
    std::vector<Notification> press(int button);

    // Memory, addresses wrapping at its size.
    const std::vector<std::uint8_t>& memory() const { return memory_; }
    bool setMemory(std::span<const std::uint8_t> bytes);  // false when the size differs
    std::uint8_t peek(std::uint32_t address) const;
    std::uint16_t peek16(std::uint32_t address) const;  // low byte first
    void poke(std::uint32_t address, std::uint8_t value);

    LiveState& live() { return live_; }
    const LiveState& live() const { return live_; }

private:
    device::FeatureReport deviceCommand(const device::FeatureReport& request);
    device::FeatureReport liveCommand(const device::FeatureReport& request);
    device::FeatureReport memoryCommand(const device::FeatureReport& request);
    device::FeatureReport applyCommand(const device::FeatureReport& request);
    device::FeatureReport stageData(const device::FeatureReport& request);

    ButtonBytes assignment(int button) const;
    bool levelEnabled(int level) const;
    bool profileEnabled(int profile) const;
    bool stepLevel(int direction, bool wrap);
    bool switchProfile();
    Notification statusNotification() const;

    VirtualMouseConfig config_;
    int firmwareVersion_;
    std::vector<std::uint8_t> memory_;
    std::array<std::uint8_t, device::kStagingAreaSize> staging_{};
    LiveState live_;
};

}  // namespace tq58n::emulator
