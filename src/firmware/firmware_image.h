#pragma once
// The firmware image ("SN8 file") of the mouse's SONiX controller: a 256-byte text header and the
// controller's program memory as little-endian 16-bit words. This file fixes the layout, the
// chip-name and chip-family tables and the checks made before an image may be programmed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::firmware {

namespace image {
inline constexpr std::size_t kHeaderSize = 256;
inline constexpr std::size_t kMaxLength = 0x6400;  // longer input is cut to this
inline constexpr std::size_t kMaxCodeSize = 0x6300;

// Byte offsets in the code section of an SN8F2280-family image (word address × 2).
inline constexpr std::size_t kFirstSentByte = 0x0008 * 2;  // the first eight words stay put
inline constexpr std::size_t kBootLoaderVersion = 0x288C * 2;
inline constexpr std::size_t kBootLoaderVersionSize = 4;
inline constexpr std::size_t kCodeOption = 0x2FFC * 2;
inline constexpr std::size_t kCodeOptionSize = 8;
inline constexpr std::size_t kChecksummedLength = 0x5000;
// The header's hexadecimal digits after the chip name and version text start with the checksum
// of the code (four digits).
inline constexpr std::size_t kHeaderChecksumOffset = 32;
inline constexpr std::size_t kHeaderChecksumDigits = 4;
}  // namespace image

using BootLoaderVersion = std::array<std::uint8_t, image::kBootLoaderVersionSize>;
using CodeOption = std::array<std::uint8_t, image::kCodeOptionSize>;

// The chip families of the table; only kSn8f2280 has a programming routine.
enum class ChipFamily : int {
    kSn8f2250 = 0,
    kSn8f2270 = 1,
    kSn8f2280 = 2,
    kSn8f2250B = 3,
    kSn8f2270B = 4,
    kSn8f2280B = 5,
};

const char* familyName(ChipFamily family);

// Parameters of the SN8F2280 family, the mouse's.
namespace sn8f2280 {
inline constexpr std::uint8_t kVersionByte0 = 0x00;  // first two bytes of the version answer
inline constexpr std::uint8_t kVersionByte1 = 0x03;
inline constexpr std::size_t kImageSize = 0x6100;  // header + 24,576 code bytes
inline constexpr std::size_t kCodeSize = kImageSize - image::kHeaderSize;
inline constexpr std::uint16_t kBlankChecksum = 0xA138;
inline constexpr std::uint8_t kEraseCount = 0x50;
inline constexpr std::uint16_t kPacketSize = 8;
inline constexpr std::uint16_t kPacketCount = 0x09FE;  // 2,558 packets: words 0x0008-0x27FF
inline constexpr std::uint16_t kSecurityBit = 0x0002;  // in code option bytes 6-7, when clear
                                                       // the code option may not be rewritten
}  // namespace sn8f2280

// 16-bit sum of the bytes, each taken unsigned.
std::uint16_t ImageChecksum(std::span<const std::uint8_t> bytes);

// The checksum an image's header gives for its code; nothing when the header holds no four
// hexadecimal digits there.
std::optional<std::uint16_t> headerChecksum(std::span<const std::uint8_t> image);

// The chip family a chip name (with its trailing blank) belongs to; nullopt for a name the
// table does not know. Names compare as prefixes over the given name's length.
std::optional<ChipFamily> lookUpChip(std::string_view nameWithBlank);

// The image the programming component holds between a load and the next one.
class LoadedImage {
public:
    // Appends a blank when missing and looks the name up; false (status 4) when unknown.
    bool SetChipName(std::string_view name);
    // Checks the image against the chip name and keeps its code section; the status code of
    // the failure (4, 5 or 6), or 0. Code that does not give the checksum the header states is
    // damaged and refused with 5, before anything could be programmed from it.
    int LoadFirmwareImage(std::span<const std::uint8_t> bytes);

    bool hasChipName() const { return family_.has_value(); }
    const std::string& chipName() const { return chipName_; }
    std::optional<ChipFamily> family() const { return family_; }
    bool loaded() const { return loaded_; }
    const std::vector<std::uint8_t>& code() const { return code_; }

    // Parts of the loaded SN8F2280 code section.
    BootLoaderVersion bootLoaderVersion() const;
    CodeOption codeOption() const;
    std::uint16_t checksum() const;  // over the first 0x5000 code bytes

private:
    std::string chipName_;
    std::optional<ChipFamily> family_;
    std::vector<std::uint8_t> code_;
    bool loaded_ = false;
};

}  // namespace tq58n::firmware
