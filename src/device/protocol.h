#pragma once
// Wire constants of the mouse's feature-report protocol, shared by the device link and the
// virtual mouse that answers it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tq58n::device {

// The mouse's feature report: report id 0, command code, six argument bytes, checksum.
inline constexpr std::size_t kFeatureReportSize = 9;
using FeatureReport = std::array<std::uint8_t, kFeatureReportSize>;

inline constexpr std::uint8_t kRequestMarker = 0x12;  // byte 7 of every request but staged data
inline constexpr std::uint8_t kBusyBit = 0x80;        // answer byte 1: answer not ready yet
inline constexpr std::uint8_t kStatusMask = 0x3F;     // what the link keeps of answer byte 1
inline constexpr std::size_t kStagingAreaSize = 32;   // the mouse's single staging area
inline constexpr std::size_t kStageBytesPerReport = 6;
inline constexpr std::size_t kReadBytesPerReport = 7;

// The TQ-58N's USB product id. Discovery goes by the vendor id and the identity string; the
// firmware upgrade looks for this id.
inline constexpr std::uint16_t kMouseProductId = 0x00D5;

// Top-level collections the program looks for.
inline constexpr std::uint16_t kMouseUsagePage = 0x01;
inline constexpr std::uint16_t kMouseUsage = 0x02;
inline constexpr std::uint16_t kVendorUsagePage = 0xFF23;
inline constexpr std::uint16_t kVendorUsage = 0x01;
inline constexpr int kIdentityStringIndex = 199;

namespace command {
inline constexpr std::uint8_t kDevice = 0;     // sub 0 identify, 1 set mode, 2 query, 7 colour
inline constexpr std::uint8_t kHost = 1;       // sub 1 host mode
inline constexpr std::uint8_t kLive = 4;       // status, resolution, profile, lift calibration
inline constexpr std::uint8_t kMemory = 5;     // sub 0 read, 1 write byte, 2 commit staged data
inline constexpr std::uint8_t kApply = 8;      // sub 0 configuration, 1 buttons
inline constexpr std::uint8_t kStageData = 9;  // byte 2 staging offset, bytes 3-8 data
}  // namespace command

namespace sub {
// command::kDevice
inline constexpr std::uint8_t kIdentify = 0;
inline constexpr std::uint8_t kSetMode = 1;
inline constexpr std::uint8_t kQuery = 2;  // byte 3 selects: 0 state, 1 counts, 4 button default
inline constexpr std::uint8_t kSetProfileColour = 7;
inline constexpr std::uint8_t kQueryState = 0;
inline constexpr std::uint8_t kQueryCounts = 1;
inline constexpr std::uint8_t kQueryButtonDefault = 4;
// command::kHost
inline constexpr std::uint8_t kHostMode = 1;
// command::kLive
inline constexpr std::uint8_t kReadStatus = 0;
inline constexpr std::uint8_t kSetLiveResolution = 1;
inline constexpr std::uint8_t kSetDpiState = 2;
inline constexpr std::uint8_t kSelectProfile = 3;
inline constexpr std::uint8_t kStartLiftCalibration = 6;
inline constexpr std::uint8_t kStopLiftCalibration = 7;
inline constexpr std::uint8_t kSetLiftCalibration = 8;
// command::kMemory
inline constexpr std::uint8_t kReadMemory = 0;
inline constexpr std::uint8_t kWriteMemoryByte = 1;
inline constexpr std::uint8_t kCommitStagedData = 2;
// command::kApply
inline constexpr std::uint8_t kApplyConfiguration = 0;
inline constexpr std::uint8_t kApplyButtons = 1;
}  // namespace sub

inline constexpr std::uint8_t kApplyArgument = 0x0C;  // byte 6 of both apply commands
inline constexpr std::uint8_t kAcceptedMode = 3;      // set-mode argument for an accepted mouse
inline constexpr std::uint8_t kRejectedMode = 0;

// XOR of bytes 1 to 7: the request checksum in byte 8.
constexpr std::uint8_t requestChecksum(const FeatureReport& report) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i <= 7; ++i) sum ^= report[i];
    return sum;
}

// Vendor-collection notifications (input reports) the mouse sends by itself.
namespace notification {
inline constexpr std::uint8_t kTiltTouch = 11;
inline constexpr std::uint8_t kStatus = 12;
inline constexpr std::uint8_t kWindowRequest = 13;
inline constexpr std::uint8_t kDeviceType = 3;  // byte 11 of status and window requests
}  // namespace notification

}  // namespace tq58n::device
