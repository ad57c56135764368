#pragma once
// The boot-loader commands of the SN8F2280 family as exchanges: send the frame, wait as the
// boot loader needs, read the answer, check its echo and its success marker.

#include <cstdint>
#include <span>

#include "device/sleeper.h"
#include "firmware/boot_loader_protocol.h"
#include "firmware/firmware_image.h"
#include "firmware/isp_password.h"
#include "firmware/isp_transport.h"

namespace tq58n::firmware {

// Why an exchange failed; the routine maps every kind to the status of its step.
enum class ExchangeError { None, SendFailed, ReadFailed, EchoMismatch, MarkerMismatch };

struct Exchange {
    ExchangeError error = ExchangeError::None;
    bootloader::Frame answer{};
    bool ok() const { return error == ExchangeError::None; }
};

class BootLoaderClient {
public:
    BootLoaderClient(IspTransport& transport, device::Sleeper& sleeper)
        : transport_(transport), sleeper_(sleeper) {}

    // The magic report to the mouse in user mode, then 10 ms for it to restart (no answer).
    bool enterIsp();
    // Answer bytes 4-7 are the boot-loader version; no marker.
    Exchange getFirmwareVersion();
    Exchange comparePassword(const PackedPassword& password);
    Exchange setEncryption(std::uint8_t algorithm);
    // Sent without reading: the erase runs while the host waits.
    bool enableErase(std::uint16_t start, std::uint8_t count);
    // The erase's outcome, read without sending anything.
    Exchange eraseResult();
    Exchange enableProgram(std::uint16_t packetSize, std::uint16_t packetCount);
    // Raw image bytes, no frame header, no answer.
    bool sendPacket(std::span<const std::uint8_t, 8> bytes);
    // Marker in bytes 4-5, the checksum little-endian in bytes 6-7.
    Exchange getChecksum(std::uint16_t start);
    bool returnUserMode();
    Exchange setCodeOption(const CodeOption& option);
    // On success, option holds the 8 code-option bytes.
    Exchange getCodeOption(CodeOption& option);

private:
    // Sends, waits waitMs (none when negative) and reads; checks the echo and, over
    // markerBytes result bytes, the success marker.
    Exchange exchange(const bootloader::Frame& frame, int waitMs, int markerBytes);
    Exchange check(const bootloader::Frame& sent, const std::optional<bootloader::Frame>& answer,
                   int markerBytes) const;

    IspTransport& transport_;
    device::Sleeper& sleeper_;
};

}  // namespace tq58n::firmware
