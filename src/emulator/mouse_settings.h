#pragma once
// What a virtual mouse is made of: its fixed identity and sizes (VirtualMouseConfig), the
// faults it can be told to commit (Faults) and the live status its firmware keeps outside the
// configuration memory (LiveState).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/command_set.h"  // ButtonBytes
#include "device/protocol.h"

namespace tq58n::emulator {

using device::ButtonBytes;

inline constexpr int kButtonCount = 16;
inline constexpr int kMaxProfiles = 5;   // profile records in the configuration memory
inline constexpr int kMaxDpiLevels = 5;  // level pairs the firmware keeps live values for

// The virtual mouse presents the TQ-58N's product id, which the firmware upgrade looks for.
inline constexpr std::uint16_t kVirtualMouseProductId = device::kMouseProductId;

struct VirtualMouseConfig {
    int firmwareVersion = 25;
    int featureVariant = 3;
    int memoryKib = 8;  // 8, 16, 32 or 64
    int dpiStepCount = 200;
    int profileCount = 5;
    int dpiLevelCount = 4;
    std::uint16_t vendorId;   // defaults to the build's maker vendor id
    std::uint16_t productId;  // defaults to kVirtualMouseProductId
    // Answer bytes 6 and 7 of the query-state command: 3 and 0 for a mouse that accepts.
    std::uint8_t queryStateByte6 = 3;
    std::uint8_t queryStateByte7 = 0;
    // Raw bytes of string descriptor 199 (UTF-16LE buffer as the host reads it). Empty means
    // that the string cannot be read.
    std::vector<std::uint8_t> identityString;
    std::array<ButtonBytes, kButtonCount> factoryButtons;

    VirtualMouseConfig();
    friend bool operator==(const VirtualMouseConfig&, const VirtualMouseConfig&) = default;
};

// Empty when the configuration describes a mouse that can exist, else one sentence naming the
// first bad value ("memory size 12 KiB is not 8, 16, 32 or 64.").
std::string checkConfig(const VirtualMouseConfig& config);

// Fault injection, all off by default.
struct Faults {
    bool busyStuck = false;       // answer byte 1 always has the busy bit
    int busyReads = 0;            // each request leaves the mouse busy for this many reads
    int loseAnswers = 0;          // the next N feature reads fail
    int corruptAnswers = 0;       // the next N answers carry one flipped data byte
    int corruptByte = 2;          // which answer byte (2-8) those answers have inverted
    int unplugAfterReports = -1;  // unplug after this many more feature reports (-1: never)
    // Lost and corrupted answers start only after this many more feature reports.
    int answerFaultsAfterReports = 0;
    // The boot loader's faults.
    int wrongFamilyVersions = 0;    // the next N version answers name another chip family
    int rejectPasswords = 0;        // the next N passwords are refused
    int stallAfterPackets = -1;     // take this many more code packets, then refuse them
    bool codeOptionLocked = false;  // the code option's security bit reads clear
    friend bool operator==(const Faults&, const Faults&) = default;
};

struct LiveState {
    std::uint8_t dpiState = (15 << 3) | 1;  // mask 15, level 1
    int profile = 0;
    std::array<std::uint8_t, kMaxDpiLevels> liveX{}, liveY{};  // set-live-resolution per level
    std::array<std::uint8_t, kMaxProfiles> ledColour{};
    std::uint16_t liftCalibration = 0x2000;  // value in use (set-lift-calibration)
    bool calibrating = false;
    bool hostMode = false;
    int mode = 0;  // last set-mode argument
    int applyConfigurationCount = 0;
    int applyButtonsCount = 0;
    bool touchHeld = false;  // the virtual-touch button's toggle
    friend bool operator==(const LiveState&, const LiveState&) = default;
};

// The reset contents of the configuration memory (header, DPI table, lift calibration, option
// byte, profile records), zeros elsewhere. memoryKib must be 8, 16, 32 or 64.
std::vector<std::uint8_t> factoryMemory(int memoryKib);

// The factory assignments of the 16 buttons, answered by the read-button-default command and
// used for buttons whose stored type is 0.
std::array<ButtonBytes, kButtonCount> defaultFactoryButtons();

// String descriptor 199 as the mouse's firmware gives it.
std::vector<std::uint8_t> defaultIdentityString();

}  // namespace tq58n::emulator
