// The firmware's answers to the host's feature-report requests.

#include <algorithm>

#include "device/answers.h"
#include "device/report_layout.h"
#include "emulator/mouse_firmware.h"

namespace tq58n::emulator {

namespace command = device::command;
namespace sub = device::sub;
using device::FeatureReport;

namespace request_at = device::request_byte;
namespace answer_at = device::answer_byte;

namespace {

// Answers each feature-report request from the host. handleRequest sends staging writes straight
// to stageData without a checksum check. It checks the checksum of every other request, then
// dispatches on the command code to one handler per command group, and each handler switches on
// the sub-command byte. The handlers read and change live_, read and write memory_ through peek
// and poke, and use staging_, which stageData fills and the commit sub-command copies into memory.
// A request that is carried out answers with its own command code in the status byte, while a
// refused one answers with a zeroed report that holds only a rejection or bad-checksum status.
FeatureReport answerFor(const FeatureReport& request) {
    FeatureReport answer{};
    answer[answer_at::kStatus] = request[request_at::kCode];
    return answer;
}

// Every byte except the status stays zero, so these answers carry no data.
FeatureReport withStatus(std::uint8_t status) {
    FeatureReport answer{};
    answer[answer_at::kStatus] = status;
    return answer;
}

// Used for unknown sub-commands and for arguments out of range. In every handler the check comes
// before any write, so a rejected request changes no state.
FeatureReport rejected() {
    return withStatus(kStatusRejected);
}

// The 16-bit address of the write-byte sub-command, low byte first: bytes 0x34 and 0x12 give
// 0x1234.
std::uint32_t address16(const FeatureReport& request) {
    return device::littleEndianAt(request, request_at::kAddress, 2);
}

// The 24-bit address used by memory reads and commits. peek and poke wrap it at the memory size.
std::uint32_t address24(const FeatureReport& request) {
    return device::littleEndianAt(request, request_at::kAddress, 3);
}

}  // namespace

FeatureReport MouseFirmware::handleRequest(const FeatureReport& request) {
    // Staged data carries data in byte 8; every other request must pass its checksum or it is
    // dropped.
    if (request[request_at::kCode] == command::kStageData) return stageData(request);
    // A checksum byte that differs from the computed one gets the bad-checksum status, and the
    // request changes nothing.
    if (device::requestChecksum(request) != request[request_at::kChecksum]) {
        return withStatus(kStatusBadChecksum);
    }
    switch (request[request_at::kCode]) {
        case command::kDevice:
            return deviceCommand(request);
        case command::kHost:
            // This command has only the host-mode sub-command. Any nonzero mode byte turns host
            // mode on, and zero turns it off.
            if (request[request_at::kSub] != sub::kHostMode) return rejected();
            live_.hostMode = request[request_at::kMode] != 0;
            return answerFor(request);
        case command::kLive:
            return liveCommand(request);
        case command::kMemory:
            return memoryCommand(request);
        case command::kApply:
            return applyCommand(request);
        default:
            return rejected();
    }
}

// 0: identity, mode, queries and the profile LED.
FeatureReport MouseFirmware::deviceCommand(const FeatureReport& request) {
    // Built before the switch so that every successful branch echoes the command code. The query
    // branches write their data into this same answer.
    FeatureReport answer = answerFor(request);
    switch (request[request_at::kSub]) {
        case sub::kIdentify:
            // Reports firmwareVersion_, which setFirmwareVersion may have changed, rather than
            // config_.firmwareVersion.
            device::encode::Identity({.firmwareVersion = firmwareVersion_,
                                      .featureVariant = config_.featureVariant,
                                      .dpiStepCount = config_.dpiStepCount},
                                     answer);
            return answer;
        case sub::kSetMode:
            live_.mode = request[request_at::kMode];
            return answer;
        case sub::kSetProfileColour: {
            const std::uint8_t profile = request[request_at::kColourProfile];
            // Bounded by the size of ledColour (kMaxProfiles), not by the configured profile
            // count.
            if (profile >= live_.ledColour.size()) return rejected();
            live_.ledColour[profile] = request[request_at::kColour];
            return answer;
        }
        // Leaves the first switch for the query switch below, which chooses the answer by the
        // selector byte.
        case sub::kQuery:
            break;
        default:
            return rejected();
    }
    switch (request[request_at::kQuerySelector]) {
        case sub::kQueryState:
            // The 4-byte value is the memory size in bytes; the host does not use it.
            device::encode::queryState({.value = static_cast<std::uint32_t>(memory_.size()),
                                        .byte6 = config_.queryStateByte6,
                                        .byte7 = config_.queryStateByte7},
                                       answer);
            return answer;
        case sub::kQueryCounts:
            device::encode::queryCounts(
                {.profiles = config_.profileCount, .dpiLevels = config_.dpiLevelCount}, answer);
            return answer;
        case sub::kQueryButtonDefault: {
            const std::uint8_t button = request[request_at::kQueryButton];
            // Accepts buttons 0 to 15. The answer is the factory assignment from the
            // configuration, not the assignment stored in memory.
            if (button >= kButtonCount) return rejected();
            device::encode::buttonDefault(config_.factoryButtons[button], answer);
            return answer;
        }
        default:
            return rejected();
    }
}

// 4: the running mouse's status, resolution, profile and lift calibration.
FeatureReport MouseFirmware::liveCommand(const FeatureReport& request) {
    FeatureReport answer = answerFor(request);
    switch (request[request_at::kSub]) {
        case sub::kReadStatus:
            // Reports dpiState whole, with mask and level together, plus the selected profile.
            device::encode::readStatus({.dpiState = live_.dpiState, .profile = live_.profile},
                                       answer);
            // Bytes the host reads but does not use: the lift calibration in use and whether an
            // auto-calibration runs.
            device::putLittleEndian(answer, answer_at::kStatusLiftCalibration,
                                    live_.liftCalibration, 2);
            answer[answer_at::kStatusCalibrating] = live_.calibrating ? 1 : 0;
            return answer;
        case sub::kSetLiveResolution: {
            const std::uint8_t level = request[request_at::kLevel];
            // Indexes the kMaxDpiLevels live slots and does not depend on config_.dpiLevelCount. A
            // level of 5 or more is refused.
            if (level >= live_.liveX.size()) return rejected();
            live_.liveX[level] = request[request_at::kXStep];
            live_.liveY[level] = request[request_at::kYStep];
            return answer;
        }
        case sub::kSetDpiState: {
            const std::uint8_t state = request[request_at::kDpiState];
            // The low three bits hold the level and the upper five the mask, as in the default
            // 0x79 (mask 15, level 1).
            const int level = state & 0x07;
            // Levels from dpiLevelCount upward are refused before anything changes. Starting from
            // 0x79, a request of 0x03 gives (0x79 & ~0x07) | 3 = 0x7B and keeps mask 15, while
            // 0x52 replaces the whole byte (mask 10, level 2).
            if (level >= config_.dpiLevelCount) return rejected();
            // A state without mask bits selects the level and keeps the mask.
            if ((state >> 3) == 0)
                live_.dpiState = static_cast<std::uint8_t>((live_.dpiState & ~0x07) | level);
            else
                live_.dpiState = state;
            return answer;
        }
        case sub::kSelectProfile: {
            const std::uint8_t profile = request[request_at::kProfile];
            // Bounded by the configured profile count.
            if (profile >= config_.profileCount) return rejected();
            live_.profile = profile;
            return answer;
        }
        case sub::kStartLiftCalibration:
            // Starting again while a calibration runs just leaves the flag set.
            live_.calibrating = true;
            return answer;
        case sub::kStopLiftCalibration:
            // Only a running calibration has measured anything.
            if (live_.calibrating) live_.liftCalibration = kMeasuredLiftCalibration;
            live_.calibrating = false;
            return answer;
        case sub::kSetLiftCalibration:
            // Takes any 16-bit value, low byte first, and puts it in use whether or not a
            // calibration is running.
            live_.liftCalibration = static_cast<std::uint16_t>(
                device::littleEndianAt(request, request_at::kLiftCalibration, 2));
            return answer;
        default:
            return rejected();
    }
}

// 5: memory read, byte write and the commit of the staging area.
FeatureReport MouseFirmware::memoryCommand(const FeatureReport& request) {
    FeatureReport answer = answerFor(request);
    switch (request[request_at::kSub]) {
        case sub::kReadMemory: {
            // Reads kReadBytesPerReport consecutive bytes, and peek wraps each address. With 8 KiB
            // of memory, a read at 0x1FFE continues at 0x0000.
            const std::uint32_t address = address24(request);
            for (std::size_t i = 0; i < device::kReadBytesPerReport; ++i)
                answer[answer_at::kMemoryData + i] = peek(address + static_cast<std::uint32_t>(i));
            return answer;
        }
        case sub::kWriteMemoryByte:
            // The 16-bit address wraps as well, so with 8 KiB address 0x2005 writes byte 5.
            poke(address16(request), request[request_at::kWriteValue]);
            return answer;
        case sub::kCommitStagedData: {
            const std::size_t length = request[request_at::kCommitLength];
            // The length byte must lie between 1 and the staging size. The staging area is not
            // cleared afterwards, so a second commit writes the same bytes again.
            if (length < 1 || length > staging_.size()) return rejected();
            const std::uint32_t address = address24(request);
            // Copies staging_[0] to address, staging_[1] to address + 1, and so on. The bytes must
            // therefore be staged with stageData before the commit.
            for (std::size_t i = 0; i < length; ++i)
                poke(address + static_cast<std::uint32_t>(i), staging_[i]);
            return answer;
        }
        default:
            return rejected();
    }
}

// 8: take over the configuration or the button assignments written to memory.
FeatureReport MouseFirmware::applyCommand(const FeatureReport& request) {
    // Only counts each apply and reads nothing from memory. The counts live in LiveState and are
    // saved with the state file.
    switch (request[request_at::kSub]) {
        case sub::kApplyConfiguration:
            ++live_.applyConfigurationCount;
            return answerFor(request);
        case sub::kApplyButtons:
            ++live_.applyButtonsCount;
            return answerFor(request);
        default:
            return rejected();
    }
}

// 9: byte 2 is the staging offset, bytes 3-8 the data; bytes past the area are dropped.
FeatureReport MouseFirmware::stageData(const FeatureReport& request) {
    // With a 32-byte area and offset 30, only the first two data bytes land, in staging_[30] and
    // staging_[31]. An offset of 32 or more stores nothing, yet still answers with the command
    // code.
    const std::size_t offset = request[request_at::kStageOffset];
    for (std::size_t i = 0; i < device::kStageBytesPerReport; ++i) {
        if (offset + i < staging_.size())
            staging_[offset + i] = request[request_at::kStageData + i];
    }
    return answerFor(request);
}

}  // namespace tq58n::emulator
