#pragma once
// The stand-in firmware image: what this build carries when no genuine firmware for the mouse
// was given to it. It has the right layout, header, boot-loader version word, code option and
// checksums, but no code: a marker text in the code section says what it is, and the program
// refuses to program it into anything but the virtual mouse.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "firmware/firmware_image.h"

namespace tq58n::firmware::standin {

// The first eight words of the SN8F2280 program memory hold the jump into the boot loader. The
// boot loader never erases or programs them, so the virtual chip keeps these words, and the
// stand-in image carries the same ones to end up with the checksum the chip computes.
inline constexpr std::array<std::uint8_t, image::kFirstSentByte> kResetVector{
    0x00, 0xA8, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// What the virtual chip's erase leaves in the rest of the checksummed range.
inline constexpr std::uint8_t kErasedByte = 0xFF;

// The boot-loader version word the virtual boot loader reports and the stand-in is built for.
inline constexpr BootLoaderVersion kBootLoaderVersion{0x00, 0x03, 0x00, 0x00};
// The stand-in's code option: security bit (0x0002 in bytes 6-7) set, so it can be rewritten.
inline constexpr CodeOption kCodeOption{0x30, 0x1F, 0x00, 0x00, 0xFF, 0xFF, 0x02, 0x00};
inline constexpr std::uint16_t kChecksum = 0xDECA;  // over the first 0x5000 code bytes

// The marker at the start of the programmed code, followed by the firmware version byte the
// mouse reports once it runs the image.
inline constexpr std::size_t kMarkerOffset = image::kFirstSentByte;
inline constexpr std::string_view kMarker =
    "KALDOR TQ-58N STAND-IN FIRMWARE - NO CODE - FOR THE VIRTUAL MOUSE ONLY";
inline constexpr std::size_t kVersionOffset = kMarkerOffset + 0x50;

// The firmware version the stand-in image of this build carries.
inline constexpr int kFirmwareVersion = 26;

// A whole stand-in image (header and code section) for a firmware version 0-255.
std::vector<std::uint8_t> makeImage(int firmwareVersion = kFirmwareVersion);

// The firmware version a code section carries when it is a stand-in's; nullopt for any other.
std::optional<int> firmwareVersionOf(std::span<const std::uint8_t> code);
// Whether a whole image (header and code section) is a stand-in image.
bool isStandIn(std::span<const std::uint8_t> image);

}  // namespace tq58n::firmware::standin
