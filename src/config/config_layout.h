#pragma once
// Where the configuration lives in the mouse's memory. Multi-byte values are little-endian.

#include <cstddef>
#include <cstdint>

namespace tq58n::config::layout {

inline constexpr std::uint32_t kDefaultMemoryTop = 0x1FFF;  // before the first probe

// The part read at every connection: configuration, macro directory and macro modes.
inline constexpr std::size_t kConfigImageSize = 928;
inline constexpr std::size_t kConfigReadPiece = 32;

inline constexpr std::uint32_t kHeader = 0x000;
inline constexpr std::uint32_t kDpiTable = 0x004;  // X step, Y step per level 0-3
inline constexpr std::uint32_t kLiftCalibration = 0x00C;
inline constexpr std::uint32_t kOptionByte = 0x00F;
inline constexpr std::uint32_t kProfiles = 0x010;
inline constexpr std::size_t kProfileRecordSize = 96;
inline constexpr std::uint32_t kMacroDirectory = 0x200;  // per slot: u16 start, u16 length
inline constexpr std::uint32_t kMacroTypes = 0x340;      // per slot: one byte
inline constexpr std::uint32_t kMacroArea = 0x400;

inline constexpr int kProfileCount = 5;
inline constexpr int kDpiLevelCount = 4;
inline constexpr int kMacroSlotCount = 80;

// Offsets inside a profile record.
namespace record {
inline constexpr std::size_t kState = 0x00;
inline constexpr std::size_t kMarker = 0x01;
inline constexpr std::size_t kColour = 0x03;
inline constexpr std::size_t kName = 0x0E;
inline constexpr std::size_t kNameBytes = 18;  // nine UTF-16 characters
inline constexpr std::size_t kButtonTypes = 0x20;
inline constexpr std::size_t kButtonP1 = 0x30;
inline constexpr std::size_t kButtonP2 = 0x40;
inline constexpr std::size_t kButtonP3 = 0x50;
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
    return buttonTypeAddress(profile, button) + 0x10;
}
constexpr std::uint32_t buttonP2Address(int profile, int button) {
    return buttonTypeAddress(profile, button) + 0x20;
}
constexpr std::uint32_t buttonP3Address(int profile, int button) {
    return buttonTypeAddress(profile, button) + 0x30;
}
constexpr std::uint32_t macroDirectoryAddress(int slot) {
    return kMacroDirectory + 4 * static_cast<std::uint32_t>(slot);
}
constexpr std::uint32_t macroTypeAddress(int slot) {
    return kMacroTypes + static_cast<std::uint32_t>(slot);
}

static_assert(buttonTypeAddress(1, 2) == 96 * 1 + 48 + 2);
static_assert(buttonP3Address(4, 15) == 96 * 4 + 96 + 15);
static_assert(profileAddress(kProfileCount) == 0x1F0);

}  // namespace tq58n::config::layout
