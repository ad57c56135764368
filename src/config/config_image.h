#pragma once
// Decoding the configuration image read from the mouse, and the image a reset writes.

#include <array>
#include <cstdint>
#include <span>

#include "config/configuration_model.h"
#include "texts/text_tables.h"

namespace tq58n::config {

using ConfigImage = std::array<std::uint8_t, layout::kConfigImageSize>;

// Lift calibration, options, DPI table and each profile's enable state, colour and name. Button
// assignments and macro slots are decoded by the load, which asks the mouse for more.
void decodeConfigImage(std::span<const std::uint8_t, layout::kConfigImageSize> image,
                       const texts::TextTables& texts, ConfigurationModel& model);

// One profile's record: disabled unless its first two bytes are both 0x12.
bool profileDisabled(std::span<const std::uint8_t> record);

// The first 1024 bytes of a mouse in its reset state: header, DPI table, calibration, options,
// five enabled profiles with their colours and every button on its factory default, no macros.
inline constexpr std::size_t kResetImageSize = 1024;
std::array<std::uint8_t, kResetImageSize> resetImage();

// The colour each profile has after a reset.
inline constexpr std::array<std::uint8_t, layout::kProfileCount> kResetColours{0x03, 0x0C, 0x30,
                                                                               0x33, 0x3C};

}  // namespace tq58n::config
