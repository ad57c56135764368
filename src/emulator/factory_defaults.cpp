// The virtual mouse as it leaves the factory: identity, button assignments and memory.

#include <string>

#include "build_config.h"
#include "device/memory_map.h"
#include "emulator/mouse_settings.h"

namespace tq58n::emulator {

namespace layout = device::memory_map;

namespace {

// Function types of a button assignment that the factory table uses.
constexpr std::uint8_t kNoFunction = 1;
constexpr std::uint8_t kMouseButton = 4;
constexpr std::uint8_t kBuiltIn = 10;  // with p3 = 255: p1 0 tilt left, p1 10 tilt right
constexpr std::uint8_t kDpiUp = 12;
constexpr std::uint8_t kDpiDown = 13;
constexpr std::uint8_t kProfileSwitch = 17;

constexpr std::uint8_t kProfileColours[kMaxProfiles] = {0x03, 0x0C, 0x30, 0x33, 0x3C};
constexpr std::uint8_t kHeader[] = {0x12, 0x00, 0x01, 0x00};
constexpr std::uint8_t kDpiSteps[] = {20, 20, 40, 40, 60, 60, 80, 80};
constexpr std::uint16_t kFactoryLiftCalibration = 0x2000;
constexpr std::uint8_t kFactoryOptionByte = 0x10;  // report interval 1 (500 Hz)

bool validMemoryKib(int kib) {
    return kib == 8 || kib == 16 || kib == 32 || kib == 64;
}

}  // namespace

VirtualMouseConfig::VirtualMouseConfig()
    : vendorId(build::kMakerVendorId),
      productId(kVirtualMouseProductId),
      identityString(defaultIdentityString()),
      factoryButtons(defaultFactoryButtons()) {}

std::array<ButtonBytes, kButtonCount> defaultFactoryButtons() {
    const ButtonBytes none{kNoFunction, 0, 0, 0};
    std::array<ButtonBytes, kButtonCount> buttons;
    buttons.fill(none);
    buttons[0] = {kMouseButton, 1, 0, 0};     // Left click
    buttons[1] = {kMouseButton, 2, 0, 0};     // Right click
    buttons[2] = {kMouseButton, 4, 0, 0};     // Wheel click
    buttons[3] = {kMouseButton, 16, 0, 0};    // Side2: forward
    buttons[4] = {kMouseButton, 8, 0, 0};     // Side1: backward
    buttons[5] = {kBuiltIn, 0, 0, 255};       // Tilt left
    buttons[6] = {kBuiltIn, 10, 0, 255};      // Tilt right
    buttons[8] = {kProfileSwitch, 0, 0, 0};   // G3
    buttons[9] = {kDpiUp, 0, 0, 0};           // G1
    buttons[10] = {kDpiDown, 0, 0, 0};        // G2
    buttons[14] = {kMouseButton, 0, 1, 0};    // Scroll up: wheel +1
    buttons[15] = {kMouseButton, 0, 255, 0};  // Scroll down: wheel -1
    return buttons;
}

std::vector<std::uint8_t> defaultIdentityString() {
    // The firmware packs its 8-bit product text into the string descriptor as it comes, two
    // characters per UTF-16 unit, instead of widening each character. The host's identification
    // reads the bytes at offsets 2, 3 and 4 as single characters, which this packing turns
    // into "QVX".
    const std::string text = "KLQVX58N";
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> factoryMemory(int memoryKib) {
    if (!validMemoryKib(memoryKib)) memoryKib = 8;
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(memoryKib) * 1024, 0);

    for (std::size_t i = 0; i < sizeof kHeader; ++i) memory[layout::kHeader + i] = kHeader[i];
    for (std::size_t i = 0; i < sizeof kDpiSteps; ++i) memory[layout::kDpiTable + i] = kDpiSteps[i];
    memory[layout::kLiftCalibration] = kFactoryLiftCalibration & 0xFF;
    memory[layout::kLiftCalibration + 1] = kFactoryLiftCalibration >> 8;
    memory[layout::kOptionByte] = kFactoryOptionByte;

    // Button bytes stay 0: type 0 makes every button do its factory function.
    for (int p = 0; p < kMaxProfiles; ++p) {
        const std::uint32_t record = layout::profileAddress(p);
        memory[record + layout::record::kState] = layout::kProfileEnabled;
        memory[record + layout::record::kMarker] = layout::kProfileEnabled;
        memory[record + layout::record::kColour] = kProfileColours[p];
    }
    return memory;
}

std::string checkConfig(const VirtualMouseConfig& config) {
    auto byteRange = [](int value) { return value >= 0 && value <= 255; };
    if (!byteRange(config.firmwareVersion))
        return "firmware version " + std::to_string(config.firmwareVersion) +
               " is not between 0 and 255.";
    if (!byteRange(config.featureVariant))
        return "feature variant " + std::to_string(config.featureVariant) +
               " is not between 0 and 255.";
    if (!validMemoryKib(config.memoryKib))
        return "memory size " + std::to_string(config.memoryKib) + " KiB is not 8, 16, 32 or 64.";
    if (!byteRange(config.dpiStepCount))
        return "DPI step count " + std::to_string(config.dpiStepCount) +
               " is not between 0 and 255.";
    // The counts are answered as they are, even above what the memory holds, so that the
    // host's capping of them can be exercised.
    if (!byteRange(config.profileCount))
        return "profile count " + std::to_string(config.profileCount) +
               " is not between 0 and 255.";
    if (!byteRange(config.dpiLevelCount))
        return "DPI level count " + std::to_string(config.dpiLevelCount) +
               " is not between 0 and 255.";
    return {};
}

}  // namespace tq58n::emulator
