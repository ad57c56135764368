/*
 * Turns each boot-loader command into a send over the transport, an optional sleep for the boot
 * loader to act, and a read that check() validates; exchange() is the common path. enterIsp,
 * enableErase, sendPacket and returnUserMode only send, and eraseResult only reads, so enableErase
 * must be followed by eraseResult once the erase has had its time. The code option moves in two
 * 4-byte halves, part 0 then part 1, and the first failed exchange ends the operation and is
 * returned unchanged.
 */
#include "firmware/boot_loader_client.h"

#include <algorithm>

namespace tq58n::firmware {

namespace bl = bootloader;

namespace {

constexpr int kAnswerWaitMs = 5;
constexpr int kEnterIspWaitMs = 10;
constexpr int kChecksumWaitMs = 80;
constexpr int kSecondCodeOptionWaitMs = 50;
// Negative, so exchange reads straight after sending without sleeping.
constexpr int kNoWait = -1;

// Splits a 16-bit value low byte first, e.g. 0x1234 gives 0x34 then 0x12.
std::uint8_t low(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(std::uint16_t value) {
    return static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Exchange BootLoaderClient::check(const bl::Frame& sent, const std::optional<bl::Frame>& answer,
                                 int markerBytes) const {
    Exchange result;
    // No answer yields ReadFailed with an all-zero answer frame.
    if (!answer) {
        result.error = ExchangeError::ReadFailed;
        return result;
    }
    // Kept even on a mismatch, so the caller can inspect what came back.
    result.answer = *answer;
    if (!std::equal(sent.begin(), sent.begin() + bl::kEchoSize, answer->begin())) {
        result.error = ExchangeError::EchoMismatch;
    } else if (!std::all_of(answer->begin() + bl::kEchoSize,
                            answer->begin() + bl::kEchoSize + markerBytes,
                            [](std::uint8_t b) { return b == bl::kSuccess; })) {
        result.error = ExchangeError::MarkerMismatch;
    }
    return result;
}

Exchange BootLoaderClient::exchange(const bl::Frame& frame, int waitMs, int markerBytes) {
    // A failed send skips both the wait and the read.
    if (!transport_.send(frame)) return {ExchangeError::SendFailed, {}};
    if (waitMs >= 0) sleeper_.sleepMs(waitMs);
    return check(frame, transport_.read(), markerBytes);
}

bool BootLoaderClient::enterIsp() {
    if (!transport_.send(bl::kEnterIsp)) return false;
    sleeper_.sleepMs(kEnterIspWaitMs);
    return true;
}

Exchange BootLoaderClient::getFirmwareVersion() {
    return exchange(bl::command(bl::code::kGetFirmwareVersion), kAnswerWaitMs, 0);
}

Exchange BootLoaderClient::comparePassword(const PackedPassword& password) {
    return exchange(bl::command(bl::code::kComparePassword, 0, password[0], password[1],
                                password[2], password[3]),
                    kAnswerWaitMs, 4);
}

Exchange BootLoaderClient::setEncryption(std::uint8_t algorithm) {
    return exchange(bl::command(bl::code::kSetEncryption, 0, 0, 0, 0, algorithm), kAnswerWaitMs, 4);
}

bool BootLoaderClient::enableErase(std::uint16_t start, std::uint8_t count) {
    return transport_.send(bl::command(bl::code::kEnableErase, 0, low(start), high(start), count));
}

Exchange BootLoaderClient::eraseResult() {
    // enableErase does not keep its frame, so the echo is checked against a kEnableErase frame
    // built with default arguments.
    return check(bl::command(bl::code::kEnableErase), transport_.read(), 4);
}

Exchange BootLoaderClient::enableProgram(std::uint16_t packetSize, std::uint16_t packetCount) {
    return exchange(bl::command(bl::code::kEnableProgram, 0, low(packetSize), high(packetSize),
                                low(packetCount), high(packetCount)),
                    kAnswerWaitMs, 4);
}

bool BootLoaderClient::sendPacket(std::span<const std::uint8_t, 8> bytes) {
    bl::Frame data{};
    // The packet bytes fill the front of a zeroed frame, with no command header.
    std::copy(bytes.begin(), bytes.end(), data.begin());
    return transport_.send(data);
}

Exchange BootLoaderClient::getChecksum(std::uint16_t start) {
    // Waits longer than other commands, and checks the marker over only 2 bytes because bytes 6-7
    // carry the checksum.
    return exchange(bl::command(bl::code::kGetChecksum, 0, low(start), high(start)),
                    kChecksumWaitMs, 2);
}

bool BootLoaderClient::returnUserMode() {
    return transport_.send(bl::command(bl::code::kReturnUserMode));
}

Exchange BootLoaderClient::setCodeOption(const CodeOption& option) {
    const Exchange first = exchange(
        bl::command(bl::code::kSetCodeOption, 0, option[0], option[1], option[2], option[3]),
        kNoWait, 4);
    // A failed first half returns at once, and the second half is never sent.
    if (!first.ok()) return first;
    return exchange(
        bl::command(bl::code::kSetCodeOption, 1, option[4], option[5], option[6], option[7]),
        kSecondCodeOptionWaitMs, 4);
}

Exchange BootLoaderClient::getCodeOption(CodeOption& option) {
    for (std::uint8_t part = 0; part < 2; ++part) {
        const Exchange result = exchange(bl::command(bl::code::kGetCodeOption, part), kNoWait, 0);
        if (!result.ok()) return result;
        // The 4 bytes after the echo land at option[0..3] for part 0 and option[4..7] for part 1.
        // If part 1 fails, the first half is already written.
        std::copy_n(result.answer.begin() + bl::kEchoSize, 4, option.begin() + 4 * part);
    }
    return {};
}

}  // namespace tq58n::firmware
