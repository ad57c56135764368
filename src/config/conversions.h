#pragma once
// Conversions between the mouse's packed bytes and the values the user sees.

#include <cstdint>

namespace tq58n::config {

inline constexpr int kDpiPerStep = 50;
constexpr int stepToDpi(int step) {
    return step * kDpiPerStep;
}

// Report interval 0-7 to Hz: 1000, 500, 333, 250, 200, 166, 142, 125.
constexpr int reportRateHz(int interval) {
    return 1000 / (interval + 1);
}

struct Colour {
    int red = 0, green = 0, blue = 0;  // 0-3 each
    friend bool operator==(const Colour&, const Colour&) = default;
};
constexpr Colour decodeColour(std::uint8_t byte) {
    return {byte & 3, (byte >> 2) & 3, (byte >> 4) & 3};
}
constexpr std::uint8_t encodeColour(const Colour& colour) {
    return static_cast<std::uint8_t>((colour.blue << 4) | (colour.green << 2) | colour.red);
}

// Bits 0-2 current DPI level, bits 3-7 DPI level mask.
constexpr std::uint8_t dpiStateByte(int mask, int level) {
    return static_cast<std::uint8_t>((mask << 3) | level);
}

struct Options {
    bool angleSnapping = false;
    int liftOffDistance = 0;  // 0-7
    int reportInterval = 0;   // 0-7
    friend bool operator==(const Options&, const Options&) = default;
};
constexpr Options decodeOptions(std::uint8_t byte) {
    return {(byte & 1) != 0, (byte >> 1) & 7, (byte >> 4) & 7};
}
constexpr std::uint8_t optionByte(const Options& options) {
    return static_cast<std::uint8_t>((options.angleSnapping ? 1 : 0) |
                                     (options.liftOffDistance << 1) |
                                     (options.reportInterval << 4));
}
// The option byte's fields as masks, for read-modify-writes that change one field.
namespace option_bits {
inline constexpr std::uint8_t kAngleSnapping = 0x01;
inline constexpr std::uint8_t kLiftOff = 0x0E;
inline constexpr std::uint8_t kReportInterval = 0x70;
}  // namespace option_bits

static_assert(reportRateHz(6) == 142);
static_assert(decodeOptions(0xFF) == Options{true, 7, 7});
static_assert(decodeColour(0x3F) == Colour{3, 3, 3});

}  // namespace tq58n::config
