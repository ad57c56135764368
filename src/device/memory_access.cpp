// Memory access built on the read-memory, write-memory-byte, stage-data and commit commands.

#include <algorithm>
#include <mutex>

#include "device/answers.h"
#include "device/command_set.h"

namespace tq58n::device {

namespace {

constexpr int kBeforeCommitMs = 1;
constexpr int kAfterCommitMs = 2;

}  // namespace

Answer<std::uint8_t> CommandSet::ReadByte(std::uint32_t address) {
    FeatureReport answer;
    const ExchangeOutcome outcome = send(request::readMemory(address), answer, delay::kMemory);
    return Answer<std::uint8_t>{.value = answer[decode::kMemoryDataByte],
                                .answered = outcome == ExchangeOutcome::Completed};
}

bool CommandSet::WriteByte(std::uint16_t address, std::uint8_t value) {
    FeatureReport answer;
    return exchangeMade(send(request::writeMemoryByte(address, value), answer, delay::kNoAnswer));
}

bool CommandSet::ReadBlock(std::uint32_t start, std::span<std::uint8_t> destination) {
    // Every read is made even after one was lost: the lost bytes read as zeros, as the product
    // has always shown them.
    bool allAnswered = true;
    for (std::size_t offset = 0; offset < destination.size(); offset += kReadBytesPerReport) {
        FeatureReport answer;
        const ExchangeOutcome outcome =
            send(request::readMemory(start + static_cast<std::uint32_t>(offset)), answer,
                 delay::kMemory);
        allAnswered = allAnswered && outcome == ExchangeOutcome::Completed;
        const std::size_t count = std::min(kReadBytesPerReport, destination.size() - offset);
        std::copy_n(answer.begin() + decode::kMemoryDataByte, count,
                    destination.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return allAnswered;
}

bool CommandSet::WriteChunk(std::uint32_t address, std::span<const std::uint8_t> source) {
    if (source.empty() || source.size() > kStagingAreaSize) return false;

    // The mouse has one staging area: no other chunk, of this process or another, may stage or
    // commit until this one's commit has had its pause.
    const DeviceLink::ChunkHold chunk = link_.holdChunk(connection_.devicePath());
    if (!chunk.ok()) {
        ++failed_;  // none of the chunk's exchanges could be made
        return false;
    }
    bool allMade = true;

    // One report is reused: a position past the end of the source is not read from it and keeps
    // what the previous stage report carried there (zeros in the first).
    FeatureReport stage{};
    stage[request_byte::kCode] = command::kStageData;
    for (std::size_t offset = 0; offset < source.size(); offset += kStageBytesPerReport) {
        stage[request_byte::kStageOffset] = static_cast<std::uint8_t>(offset);
        const std::size_t count = std::min(kStageBytesPerReport, source.size() - offset);
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(offset), count,
                    stage.begin() + request_byte::kStageData);
        FeatureReport answer;
        allMade = exchangeMade(send(stage, answer, delay::kNoAnswer)) && allMade;
    }

    link_.sleeper().sleepMs(kBeforeCommitMs);
    FeatureReport answer;
    const ExchangeOutcome commit =
        send(request::commitStagedData(address, static_cast<std::uint8_t>(source.size())), answer,
             delay::kStandard);
    link_.sleeper().sleepMs(kAfterCommitMs);
    return exchangeMade(commit) && allMade;
}

bool CommandSet::WriteBlock(std::uint32_t address, std::span<const std::uint8_t> source) {
    if (source.empty()) return false;
    bool allWritten = true;
    for (std::size_t offset = 0; offset < source.size(); offset += kStagingAreaSize) {
        const std::size_t count = std::min(kStagingAreaSize, source.size() - offset);
        const bool written =
            WriteChunk(address + static_cast<std::uint32_t>(offset), source.subspan(offset, count));
        allWritten = written && allWritten;
    }
    return allWritten;
}

}  // namespace tq58n::device
