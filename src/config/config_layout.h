#pragma once
// Where the configuration lives in the mouse's memory: the device layer's memory map, under the
// name the configuration code uses, and how the connection-time load reads it.

#include <cstddef>

#include "device/memory_map.h"

namespace tq58n::config::layout {

using namespace device::memory_map;

inline constexpr std::size_t kConfigReadPiece = 32;  // bytes per ReadBlock of the image

}  // namespace tq58n::config::layout
