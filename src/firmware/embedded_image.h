#pragma once
// The bytes of the carried image, in a source file the build generates.

#include <cstdint>
#include <span>

namespace tq58n::firmware::embedded {

std::span<const std::uint8_t> image();

}  // namespace tq58n::firmware::embedded
