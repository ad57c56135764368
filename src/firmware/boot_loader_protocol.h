#pragma once
// Wire format of the SONiX boot loader (SN8F2280 family) as the programming component and the
// virtual mouse's boot loader both speak it. Every exchange is one 9-byte feature report: report
// id 0 and eight data bytes. Commands carry code, 0xAA, 0x55, a sub-index and four arguments;
// an answer echoes the first four bytes and carries its result in the last four.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tq58n::firmware::bootloader {

inline constexpr std::size_t kFrameSize = 8;
using Frame = std::array<std::uint8_t, kFrameSize>;

inline constexpr std::size_t kEchoSize = 4;  // bytes 0-3 of an answer repeat the command's
inline constexpr std::uint8_t kSync1 = 0xAA;
inline constexpr std::uint8_t kSync2 = 0x55;
inline constexpr std::uint8_t kSuccess = 0xFA;  // in each result byte of a successful answer

namespace code {
inline constexpr std::uint8_t kGetFirmwareVersion = 0x01;
inline constexpr std::uint8_t kComparePassword = 0x02;
inline constexpr std::uint8_t kSetEncryption = 0x03;
inline constexpr std::uint8_t kEnableErase = 0x04;
inline constexpr std::uint8_t kEnableProgram = 0x05;
inline constexpr std::uint8_t kGetChecksum = 0x06;
inline constexpr std::uint8_t kReturnUserMode = 0x07;
inline constexpr std::uint8_t kSetCodeOption = 0x08;
inline constexpr std::uint8_t kGetCodeOption = 0x09;
}  // namespace code

// Sent once to the mouse in user mode: it restarts into its boot loader on the same interface.
inline constexpr Frame kEnterIsp{0xFD, 0x04, 0xE4, 0x4C, 0xBB, 0x52, 0x67, 0xEA};

// Boot-loader identities of the maker's controllers: one already in the boot loader needs no
// enter-ISP report; the other is another family's boot loader.
inline constexpr std::uint16_t kSonixVendorId = 0x0C45;
inline constexpr std::uint16_t kBootLoaderProductId = 0x7300;
inline constexpr std::uint16_t kOtherFamilyBootLoaderProductId = 0x7400;

constexpr Frame command(std::uint8_t code, std::uint8_t sub = 0, std::uint8_t a0 = 0,
                        std::uint8_t a1 = 0, std::uint8_t a2 = 0, std::uint8_t a3 = 0) {
    return {code, kSync1, kSync2, sub, a0, a1, a2, a3};
}

}  // namespace tq58n::firmware::bootloader
