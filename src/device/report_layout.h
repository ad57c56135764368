#pragma once
// Byte positions inside the feature reports of the command set, for the requests the program
// builds and the virtual mouse reads, and for the answers the virtual mouse fills in and the
// program decodes. Bytes count from 0, the report id.

#include <cstddef>
#include <cstdint>

#include "device/protocol.h"

namespace tq58n::device {

// Requests: report id, command code, subcommand, arguments in 3-6, the marker 0x12, checksum.
namespace request_byte {
inline constexpr std::size_t kReportId = 0;
inline constexpr std::size_t kCode = 1;
inline constexpr std::size_t kSub = 2;
inline constexpr std::size_t kFirstArgument = 3;  // arguments take bytes 3 to 6
inline constexpr std::size_t kMarker = 7;
inline constexpr std::size_t kChecksum = 8;

// Stage data (command 9): the staging offset, then six data bytes up to the end of the report.
inline constexpr std::size_t kStageOffset = 2;
inline constexpr std::size_t kStageData = 3;

// Arguments of the commands that have them.
inline constexpr std::size_t kMode = 3;             // set mode; host mode
inline constexpr std::size_t kQuerySelector = 3;    // query: 0 state, 1 counts, 4 button default
inline constexpr std::size_t kQueryButton = 4;      // read button default: button 0-15
inline constexpr std::size_t kColourProfile = 3;    // set profile colour
inline constexpr std::size_t kColour = 4;           // set profile colour
inline constexpr std::size_t kLevel = 3;            // set live resolution
inline constexpr std::size_t kXStep = 4;            // set live resolution
inline constexpr std::size_t kYStep = 5;            // set live resolution
inline constexpr std::size_t kDpiState = 3;         // set DPI state
inline constexpr std::size_t kProfile = 3;          // select profile
inline constexpr std::size_t kLiftCalibration = 3;  // set lift calibration: 16-bit value
inline constexpr std::size_t kAddress = 3;          // memory commands: 16- or 24-bit address
inline constexpr std::size_t kWriteValue = 6;       // write memory byte
inline constexpr std::size_t kCommitLength = 6;     // commit staged data: 1-32
inline constexpr std::size_t kApplyArgument = 6;    // both apply commands: 0x0C

static_assert(kChecksum + 1 == kFeatureReportSize);
static_assert(kStageData + kStageBytesPerReport == kFeatureReportSize);
}  // namespace request_byte

// Answers: report id, status (bit 7 busy), then what each command answers.
namespace answer_byte {
inline constexpr std::size_t kReportId = 0;
inline constexpr std::size_t kStatus = 1;

// Identify (0/0).
inline constexpr std::size_t kFirmwareVersion = 5;
inline constexpr std::size_t kFeatureVariant = 6;
inline constexpr std::size_t kDpiStepCount = 8;
// Query state (0/2/0): a 32-bit value in 2-5, then two bytes the acceptance test looks at.
inline constexpr std::size_t kStateValue = 2;
inline constexpr std::size_t kStateByte6 = 6;
inline constexpr std::size_t kStateByte7 = 7;
// Query counts (0/2/1).
inline constexpr std::size_t kProfileCount = 2;
inline constexpr std::size_t kDpiLevelCount = 3;
// Read button default (0/2/4): type, p1, p2, p3.
inline constexpr std::size_t kButtonType = 2;
inline constexpr std::size_t kButtonP1 = 3;
inline constexpr std::size_t kButtonP2 = 4;
inline constexpr std::size_t kButtonP3 = 5;
// Read status (4/0). Bytes 4-6 are read but not used by the program; the virtual mouse puts the
// lift calibration in use (16-bit) and whether a calibration runs there.
inline constexpr std::size_t kDpiState = 2;
inline constexpr std::size_t kStatusLiftCalibration = 4;
inline constexpr std::size_t kStatusCalibrating = 6;
inline constexpr std::size_t kProfile = 7;
// Read memory (5/0): seven bytes from the address on.
inline constexpr std::size_t kMemoryData = 2;

static_assert(kMemoryData + kReadBytesPerReport == kFeatureReportSize);
static_assert(kDpiStepCount < kFeatureReportSize);
}  // namespace answer_byte

// A little-endian value of `count` bytes (at most 4) from report[at] on.
template <typename Report>
constexpr std::uint32_t littleEndianAt(const Report& report, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | report[at + i];
    return value;
}

template <typename Report>
constexpr void putLittleEndian(Report& report, std::size_t at, std::uint32_t value,
                               std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        report[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace tq58n::device
