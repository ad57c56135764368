#pragma once
// Where the firmware finds its configuration in its memory. Multi-byte values are stored low
// byte first.

#include <cstdint>

namespace tq58n::emulator::layout {

inline constexpr std::uint32_t kHeader = 0x000;           // 4 bytes
inline constexpr std::uint32_t kDpiTable = 0x004;         // X step, Y step per level
inline constexpr std::uint32_t kLiftCalibration = 0x00C;  // 16-bit
inline constexpr std::uint32_t kOptionByte = 0x00F;
inline constexpr std::uint32_t kProfiles = 0x010;  // one record per profile
inline constexpr std::uint32_t kProfileRecordSize = 96;

// Offsets inside a profile record.
inline constexpr std::uint32_t kProfileState = 0x00;   // 0x12 when enabled (with the marker)
inline constexpr std::uint32_t kProfileMarker = 0x01;  // 0x12
inline constexpr std::uint32_t kProfileColour = 0x03;  // bits 0-1 red, 2-3 green, 4-5 blue
inline constexpr std::uint32_t kButtonTypes = 0x20;    // 16 bytes each: type, p1, p2, p3
inline constexpr std::uint32_t kButtonP1 = 0x30;
inline constexpr std::uint32_t kButtonP2 = 0x40;
inline constexpr std::uint32_t kButtonP3 = 0x50;

inline constexpr std::uint8_t kProfileEnabled = 0x12;

constexpr std::uint32_t profileRecord(int profile) {
    return kProfiles + kProfileRecordSize * static_cast<std::uint32_t>(profile);
}

constexpr std::uint32_t dpiLevel(int level) {
    return kDpiTable + 2 * static_cast<std::uint32_t>(level);
}

}  // namespace tq58n::emulator::layout
