#pragma once
// The firmware image carried inside the program: the stand-in image, or the genuine image the
// build was given (TQ58N_FIRMWARE_IMAGE).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq58n::firmware {

// Copies the carried image into buffer, two zero bytes longer than the image, and gives the
// image's size: 0 (and an empty buffer) when the program carries none.
std::size_t ReadImageResource(std::vector<std::uint8_t>& buffer);

}  // namespace tq58n::firmware
