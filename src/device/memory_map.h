#pragma once
// Where the configuration lives in the mouse's memory, as the program and the virtual mouse
// both read and write it. Multi-byte values are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tq58n::device::memory_map {

inline constexpr std::uint32_t kDefaultMemoryTop = 0x1FFF;  // before the first probe

// The part read at every connection: configuration, macro directory and macro modes.
inline constexpr std::size_t kConfigImageSize = 928;

inline constexpr std::uint32_t kHeader = 0x000;  // 4 bytes
inline constexpr std::size_t kHeaderSize = 4;
inline constexpr std::uint32_t kDpiTable = 0x004;         // X step, Y step per level 0-3
inline constexpr std::uint32_t kLiftCalibration = 0x00C;  // 16-bit
inline constexpr std::uint32_t kOptionByte = 0x00F;
inline constexpr std::uint32_t kProfiles = 0x010;  // one record per profile
inline constexpr std::size_t kProfileRecordSize = 96;
inline constexpr std::uint32_t kMacroDirectory = 0x200;  // per slot: u16 start, u16 length
inline constexpr std::uint32_t kMacroTypes = 0x340;      // per slot: one byte
inline constexpr std::uint32_t kMacroArea = 0x400;

inline constexpr int kProfileCount = 5;
inline constexpr int kDpiLevelCount = 4;
inline constexpr int kMacroSlotCount = 80;
inline constexpr int kButtonsPerProfile = 16;

// Offsets inside a profile record.
namespace record {
inline constexpr std::size_t kState = 0x00;   // 0x12 when enabled (with the marker)
inline constexpr std::size_t kMarker = 0x01;  // 0x12
inline constexpr std::size_t kColour = 0x03;  // bits 0-1 red, 2-3 green, 4-5 blue
inline constexpr std::size_t kName = 0x0E;
inline constexpr std::size_t kNameBytes = 18;      // nine UTF-16 characters
inline constexpr std::size_t kButtonTypes = 0x20;  // 16 bytes each: type, p1, p2, p3
inline constexpr std::size_t kButtonP1 = 0x30;
inline constexpr std::size_t kButtonP2 = 0x40;
inline constexpr std::size_t kButtonP3 = 0x50;
static_assert(kButtonP3 + kButtonsPerProfile == kProfileRecordSize);
static_assert(kName + kNameBytes <= kButtonTypes);
}  // namespace record

inline constexpr std::uint8_t kProfileEnabled = 0x12;
inline constexpr std::uint8_t kProfileDisabled = 0x92;

constexpr std::uint32_t profileAddress(int profile) {
    return kProfiles +
           static_cast<std::uint32_t>(kProfileRecordSize) * static_cast<std::uint32_t>(profile);
}
constexpr std::uint32_t dpiLevelAddress(int level) {
    return kDpiTable + 2 * static_cast<std::uint32_t>(level);
}
// The four bytes of a button's assignment: type, p1, p2, p3.
constexpr std::uint32_t buttonTypeAddress(int profile, int button) {
    return profileAddress(profile) + record::kButtonTypes + static_cast<std::uint32_t>(button);
}
constexpr std::uint32_t buttonP1Address(int profile, int button) {
    return profileAddress(profile) + record::kButtonP1 + static_cast<std::uint32_t>(button);
}
constexpr std::uint32_t buttonP2Address(int profile, int button) {
    return profileAddress(profile) + record::kButtonP2 + static_cast<std::uint32_t>(button);
}
constexpr std::uint32_t buttonP3Address(int profile, int button) {
    return profileAddress(profile) + record::kButtonP3 + static_cast<std::uint32_t>(button);
}
constexpr std::uint32_t macroDirectoryAddress(int slot) {
    return kMacroDirectory + 4 * static_cast<std::uint32_t>(slot);
}
constexpr std::uint32_t macroTypeAddress(int slot) {
    return kMacroTypes + static_cast<std::uint32_t>(slot);
}

// One macro directory entry: where the slot's block starts and how long it is (0: unused).
struct MacroDirectoryEntry {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
};
inline constexpr std::size_t kMacroDirectoryEntrySize = 4;
using MacroDirectoryBytes = std::array<std::uint8_t, kMacroDirectoryEntrySize>;

constexpr MacroDirectoryBytes encodeMacroDirectoryEntry(const MacroDirectoryEntry& entry) {
    return {static_cast<std::uint8_t>(entry.start & 0xFF),
            static_cast<std::uint8_t>(entry.start >> 8),
            static_cast<std::uint8_t>(entry.length & 0xFF),
            static_cast<std::uint8_t>(entry.length >> 8)};
}
// bytes holds at least the entry's four bytes.
constexpr MacroDirectoryEntry decodeMacroDirectoryEntry(std::span<const std::uint8_t> bytes) {
    return {static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)),
            static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8))};
}

static_assert(buttonTypeAddress(1, 2) == 96 * 1 + 48 + 2);
static_assert(buttonP3Address(4, 15) == 96 * 4 + 96 + 15);
static_assert(profileAddress(kProfileCount) == 0x1F0);
static_assert(dpiLevelAddress(kDpiLevelCount) == kLiftCalibration);
static_assert(macroDirectoryAddress(kMacroSlotCount) == kMacroTypes);
static_assert(macroTypeAddress(kMacroSlotCount) + 16 == kConfigImageSize);
static_assert(kConfigImageSize <= kMacroArea);

}  // namespace tq58n::device::memory_map
