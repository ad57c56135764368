#pragma once
// Raw feature reports for driving the virtual mouse directly, built here byte by byte so that
// the tests depend on nothing but the wire format.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "device/protocol.h"
#include "emulator/virtual_mouse.h"

namespace tq58n::test {

using device::FeatureReport;

// [0, code, sub, a0..a3, 0x12, checksum]
inline FeatureReport request(std::uint8_t code, std::uint8_t sub,
                             std::array<std::uint8_t, 4> args = {}) {
    FeatureReport r{0, code, sub, args[0], args[1], args[2], args[3], device::kRequestMarker, 0};
    for (int i = 1; i <= 7; ++i) r[8] ^= r[i];
    return r;
}

// Stage data: byte 2 the staging offset, bytes 3-8 data, no checksum.
inline FeatureReport stage(std::uint8_t offset, std::array<std::uint8_t, 6> data) {
    return {
        0,      device::command::kStageData, offset, data[0], data[1], data[2], data[3], data[4],
        data[5]};
}

inline FeatureReport readMemory(std::uint32_t address) {
    return request(5, 0,
                   {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                    static_cast<std::uint8_t>(address >> 16), 0});
}

inline FeatureReport writeByte(std::uint16_t address, std::uint8_t value) {
    return request(
        5, 1,
        {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8), 0, value});
}

inline FeatureReport commit(std::uint32_t address, std::uint8_t length) {
    return request(5, 2,
                   {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                    static_cast<std::uint8_t>(address >> 16), length});
}

// One request and the answer the next read gives.
inline FeatureReport ask(emulator::VirtualMouse& mouse, const FeatureReport& r) {
    FeatureReport answer{};
    EXPECT_TRUE(mouse.setFeature(r));
    EXPECT_TRUE(mouse.getFeature(answer));
    return answer;
}

// A refused request answers with a status that is neither the command's echo nor 0 nor busy.
inline bool refused(const FeatureReport& answer, std::uint8_t code) {
    return answer[1] != 0 && answer[1] != code && (answer[1] & device::kBusyBit) == 0;
}

}  // namespace tq58n::test
