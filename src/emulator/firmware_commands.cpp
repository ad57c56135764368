// The firmware's answers to the host's feature-report requests.

#include <algorithm>

#include "emulator/mouse_firmware.h"

namespace tq58n::emulator {

namespace command = device::command;
namespace sub = device::sub;
using device::FeatureReport;

namespace {

// Request layout: 1 command code, 2 subcommand, 3-6 arguments, 7 the constant 0x12, 8 checksum.
constexpr std::size_t kCode = 1;
constexpr std::size_t kSub = 2;
constexpr std::size_t kArg = 3;
constexpr std::size_t kChecksum = 8;

FeatureReport answerFor(const FeatureReport& request) {
    FeatureReport answer{};
    answer[1] = request[kCode];
    return answer;
}

FeatureReport rejected() {
    FeatureReport answer{};
    answer[1] = kStatusRejected;
    return answer;
}

std::uint32_t address16(const FeatureReport& request) {
    return request[kArg] | (request[kArg + 1] << 8);
}

std::uint32_t address24(const FeatureReport& request) {
    return address16(request) | (static_cast<std::uint32_t>(request[kArg + 2]) << 16);
}

}  // namespace

FeatureReport MouseFirmware::handleRequest(const FeatureReport& request) {
    // Staged data carries data in byte 8; every other request must pass its checksum or it is
    // dropped.
    if (request[kCode] == command::kStageData) return stageData(request);
    if (device::requestChecksum(request) != request[kChecksum]) {
        FeatureReport answer{};
        answer[1] = kStatusBadChecksum;
        return answer;
    }
    switch (request[kCode]) {
        case command::kDevice:
            return deviceCommand(request);
        case command::kHost:
            if (request[kSub] != sub::kHostMode) return rejected();
            live_.hostMode = request[kArg] != 0;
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
    FeatureReport answer = answerFor(request);
    switch (request[kSub]) {
        case sub::kIdentify:
            answer[5] = static_cast<std::uint8_t>(firmwareVersion_);
            answer[6] = static_cast<std::uint8_t>(config_.featureVariant);
            answer[8] = static_cast<std::uint8_t>(config_.dpiStepCount);
            return answer;
        case sub::kSetMode:
            live_.mode = request[kArg];
            return answer;
        case sub::kSetProfileColour: {
            const std::uint8_t profile = request[kArg];
            if (profile >= live_.ledColour.size()) return rejected();
            live_.ledColour[profile] = request[kArg + 1];
            return answer;
        }
        case sub::kQuery:
            break;
        default:
            return rejected();
    }
    switch (request[kArg]) {
        case sub::kQueryState: {
            // The 4-byte value is the memory size in bytes; the host does not use it.
            const auto size = static_cast<std::uint32_t>(memory_.size());
            for (std::size_t i = 0; i < 4; ++i) answer[2 + i] = (size >> (8 * i)) & 0xFF;
            answer[6] = config_.queryStateByte6;
            answer[7] = config_.queryStateByte7;
            return answer;
        }
        case sub::kQueryCounts:
            answer[2] = static_cast<std::uint8_t>(config_.profileCount);
            answer[3] = static_cast<std::uint8_t>(config_.dpiLevelCount);
            return answer;
        case sub::kQueryButtonDefault: {
            const std::uint8_t button = request[kArg + 1];
            if (button >= kButtonCount) return rejected();
            const ButtonBytes& factory = config_.factoryButtons[button];
            answer[2] = factory.type;
            answer[3] = factory.p1;
            answer[4] = factory.p2;
            answer[5] = factory.p3;
            return answer;
        }
        default:
            return rejected();
    }
}

// 4: the running mouse's status, resolution, profile and lift calibration.
FeatureReport MouseFirmware::liveCommand(const FeatureReport& request) {
    FeatureReport answer = answerFor(request);
    switch (request[kSub]) {
        case sub::kReadStatus:
            answer[2] = live_.dpiState;
            // Bytes 4 to 6, which the host reads but does not use: the lift calibration in use
            // and whether an auto-calibration runs.
            answer[4] = live_.liftCalibration & 0xFF;
            answer[5] = live_.liftCalibration >> 8;
            answer[6] = live_.calibrating ? 1 : 0;
            answer[7] = static_cast<std::uint8_t>(live_.profile);
            return answer;
        case sub::kSetLiveResolution: {
            const std::uint8_t level = request[kArg];
            if (level >= live_.liveX.size()) return rejected();
            live_.liveX[level] = request[kArg + 1];
            live_.liveY[level] = request[kArg + 2];
            return answer;
        }
        case sub::kSetDpiState: {
            const std::uint8_t state = request[kArg];
            const int level = state & 0x07;
            if (level >= config_.dpiLevelCount) return rejected();
            // A state without mask bits selects the level and keeps the mask.
            if ((state >> 3) == 0)
                live_.dpiState = static_cast<std::uint8_t>((live_.dpiState & ~0x07) | level);
            else
                live_.dpiState = state;
            return answer;
        }
        case sub::kSelectProfile: {
            const std::uint8_t profile = request[kArg];
            if (profile >= config_.profileCount) return rejected();
            live_.profile = profile;
            return answer;
        }
        case sub::kStartLiftCalibration:
            live_.calibrating = true;
            return answer;
        case sub::kStopLiftCalibration:
            // Only a running calibration has measured anything.
            if (live_.calibrating) live_.liftCalibration = kMeasuredLiftCalibration;
            live_.calibrating = false;
            return answer;
        case sub::kSetLiftCalibration:
            live_.liftCalibration = static_cast<std::uint16_t>(address16(request));
            return answer;
        default:
            return rejected();
    }
}

// 5: memory read, byte write and the commit of the staging area.
FeatureReport MouseFirmware::memoryCommand(const FeatureReport& request) {
    FeatureReport answer = answerFor(request);
    switch (request[kSub]) {
        case sub::kReadMemory: {
            const std::uint32_t address = address24(request);
            for (std::size_t i = 0; i < device::kReadBytesPerReport; ++i)
                answer[2 + i] = peek(address + static_cast<std::uint32_t>(i));
            return answer;
        }
        case sub::kWriteMemoryByte:
            poke(address16(request), request[6]);
            return answer;
        case sub::kCommitStagedData: {
            const std::size_t length = request[6];
            if (length < 1 || length > staging_.size()) return rejected();
            const std::uint32_t address = address24(request);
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
    switch (request[kSub]) {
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
    const std::size_t offset = request[2];
    for (std::size_t i = 0; i < device::kStageBytesPerReport; ++i) {
        if (offset + i < staging_.size()) staging_[offset + i] = request[3 + i];
    }
    return answerFor(request);
}

}  // namespace tq58n::emulator
