/*
 * Builds the firmware from a configuration and gives access to its memory. The configuration is
 * normalised first so that every value fits the answer byte that carries it. Factory memory of the
 * configured size is made next, and the live resolution, LED colours and lift calibration are then
 * loaded from that memory. peek and poke wrap each address at the memory size.
 */
#include "emulator/mouse_firmware.h"

#include <algorithm>

#include "device/memory_map.h"

namespace tq58n::emulator {

namespace layout = device::memory_map;

namespace {

int clampByte(int value) {
    return std::clamp(value, 0, 255);
}

// A mouse can only be built from values its answers can carry.
VirtualMouseConfig normalised(VirtualMouseConfig config) {
    // A profile count of 300, for example, becomes 255, and -1 becomes 0.
    config.firmwareVersion = clampByte(config.firmwareVersion);
    config.featureVariant = clampByte(config.featureVariant);
    config.dpiStepCount = clampByte(config.dpiStepCount);
    config.profileCount = clampByte(config.profileCount);
    config.dpiLevelCount = clampByte(config.dpiLevelCount);
    const int kib = config.memoryKib;
    // Any other size falls back to 8 KiB (12 becomes 8), so factoryMemory always receives a size
    // it accepts.
    if (kib != 8 && kib != 16 && kib != 32 && kib != 64) config.memoryKib = 8;
    return config;
}

}  // namespace

MouseFirmware::MouseFirmware(VirtualMouseConfig config)
    : config_(normalised(std::move(config))),
      firmwareVersion_(config_.firmwareVersion),
      memory_(factoryMemory(config_.memoryKib)) {
    // At power-up the firmware takes its live values from the configuration memory.
    for (int level = 0; level < 4; ++level) {
        live_.liveX[level] = peek(layout::dpiLevelAddress(level));
        live_.liveY[level] = peek(layout::dpiLevelAddress(level) + 1);
    }
    for (int p = 0; p < kMaxProfiles; ++p)
        live_.ledColour[p] = peek(layout::profileAddress(p) + layout::record::kColour);
    live_.liftCalibration = peek16(layout::kLiftCalibration);
}

bool MouseFirmware::setMemory(std::span<const std::uint8_t> bytes) {
    // A buffer of any other length is refused and memory stays unchanged.
    if (bytes.size() != memory_.size()) return false;
    std::copy(bytes.begin(), bytes.end(), memory_.begin());
    return true;
}

std::uint8_t MouseFirmware::peek(std::uint32_t address) const {
    return memory_[address % memory_.size()];
}

std::uint16_t MouseFirmware::peek16(std::uint32_t address) const {
    // Low byte first: the bytes 0x40 and 0x1C give 0x1C40.
    return static_cast<std::uint16_t>(peek(address) | (peek(address + 1) << 8));
}

void MouseFirmware::poke(std::uint32_t address, std::uint8_t value) {
    memory_[address % memory_.size()] = value;
}

}  // namespace tq58n::emulator
