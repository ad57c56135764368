#pragma once
// The virtual mouse: the mouse's side of the wire, written from what the program relies on.
// It answers feature reports as the mouse's firmware does, keeps a configuration memory that
// wraps like the real part, sends its own notifications, can be made to misbehave on purpose,
// and logs every report in both directions.
//
// Thread-safe: every public member may be called from any thread.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/command_set.h"  // ButtonBytes
#include "emulator/traffic_log.h"

namespace tq58n::emulator {

using device::ButtonBytes;

struct VirtualMouseConfig {
    int firmwareVersion = 25;
    int featureVariant = 3;
    int memoryKib = 8;  // 8, 16, 32 or 64
    int dpiStepCount = 200;
    int profileCount = 5;
    int dpiLevelCount = 4;
    std::uint16_t vendorId;   // defaults to the build's maker vendor id
    std::uint16_t productId;  // defaults to the TQ-58N's product id
    // Answer bytes 6 and 7 of the query-state command: 3 and 0 for a mouse that accepts.
    std::uint8_t queryStateByte6 = 3;
    std::uint8_t queryStateByte7 = 0;
    // Raw bytes of string descriptor 199 (UTF-16LE buffer as the host reads it).
    std::vector<std::uint8_t> identityString;
    std::array<ButtonBytes, 16> factoryButtons;

    VirtualMouseConfig();
};

// Fault injection, all off by default.
struct Faults {
    bool busyStuck = false;     // answer byte 1 always has the busy bit
    int busyReads = 0;          // each request leaves the mouse busy for this many reads
    int loseAnswers = 0;        // the next N feature reads fail
    int corruptAnswers = 0;     // the next N answers carry one flipped data byte
    int unplugAfterReports = -1;  // unplug after this many more feature reports (-1: never)
};

struct LiveState {
    std::uint8_t dpiState = (15 << 3) | 1;  // mask 15, level 1
    int profile = 0;
    std::array<std::uint8_t, 5> liveX{}, liveY{};  // set-live-resolution per level
    std::array<std::uint8_t, 5> ledColour{};
    std::uint16_t liftCalibration = 0x2000;  // value in use (set-lift-calibration)
    bool calibrating = false;
    bool hostMode = false;
    int mode = 0;  // last set-mode argument
    int applyConfigurationCount = 0;
    int applyButtonsCount = 0;
};

class VirtualMouse {
public:
    explicit VirtualMouse(VirtualMouseConfig config = {});

    const VirtualMouseConfig& config() const { return config_; }

    // The wire, as seen from the interface 0 feature report. False while unplugged or when a
    // fault swallows the report.
    bool setFeature(std::span<const std::uint8_t> report);
    bool getFeature(std::span<std::uint8_t> report);

    bool plugged() const;
    void unplug();
    void plug();

    // Presses a button on the mouse: DPI and profile functions change the mouse and send the
    // status notification; tilt, virtual touch and launch send theirs. Returns the reports
    // sent (also given to the notification sink).
    std::vector<std::vector<std::uint8_t>> press(int button);

    // Receives every input report the mouse sends on its vendor collection.
    void setNotificationSink(std::function<void(std::span<const std::uint8_t>)> sink);

    // Memory, addresses wrapping at the memory size.
    std::vector<std::uint8_t> memory() const;
    void setMemory(std::span<const std::uint8_t> bytes);  // whole memory, size must match
    std::uint8_t peek(std::uint32_t address) const;
    void poke(std::uint32_t address, std::uint8_t value);

    LiveState live() const;
    void setLive(const LiveState& state);

    void setFaults(const Faults& faults);
    Faults faults() const;

    TrafficLog& traffic() { return traffic_; }

private:
    // ... implementation-defined
    VirtualMouseConfig config_;
    TrafficLog traffic_;
    mutable std::mutex mutex_;
};

// The reset contents of the configuration memory (header, DPI table, lift calibration, option
// byte, profile records), zeros elsewhere.
std::vector<std::uint8_t> factoryMemory(int memoryKib);

}  // namespace tq58n::emulator
