/*
 * Turns the raw configuration image into model fields, and builds the image a reset writes.
 * decodeConfigImage reads the lift calibration, then each profile record's enable state, colour
 * and name, then the option byte and the DPI pairs, using profileDisabled for the enable check.
 * resetImage starts from an all-zero array and sets only the header, the DPI table, the
 * calibration, the option byte and each profile's state, marker and colour bytes; every other byte
 * stays zero.
 */
#include "config/config_image.h"

#include "texts/utf16.h"

namespace tq58n::config {

bool profileDisabled(std::span<const std::uint8_t> record) {
    // A profile counts as enabled only when both bytes equal kProfileEnabled; any other value in
    // either one makes it disabled. The record must reach past both offsets.
    return !(record[layout::record::kState] == layout::kProfileEnabled &&
             record[layout::record::kMarker] == layout::kProfileEnabled);
}

void decodeConfigImage(std::span<const std::uint8_t, layout::kConfigImageSize> image,
                       const texts::TextTables& texts, ConfigurationModel& model) {
    // The low byte comes first: bytes 0x00 then 0x20 give 0x2000, the same value resetImage
    // writes.
    model.liftCalibration = static_cast<std::uint16_t>(image[layout::kLiftCalibration] |
                                                       (image[layout::kLiftCalibration + 1] << 8));
    for (int p = 0; p < layout::kProfileCount; ++p) {
        const auto record = image.subspan(layout::profileAddress(p), layout::kProfileRecordSize);
        Profile& profile = model.profiles[static_cast<std::size_t>(p)];
        profile.disabled = profileDisabled(record);
        profile.colour = decodeColour(record[layout::record::kColour]);
        profile.name = texts::utf8FromUtf16Le(
            record.subspan(layout::record::kName, layout::record::kNameBytes));
        // When the decoded name is empty, the profile gets its default name from the text tables
        // instead.
        if (profile.name.empty()) profile.name = texts::defaultProfileName(texts, p);
    }
    const Options options = decodeOptions(image[layout::kOptionByte]);
    model.angleSnapping = options.angleSnapping;
    model.liftOffDistance = options.liftOffDistance;
    model.reportInterval = options.reportInterval;
    for (int level = 0; level < layout::kDpiLevelCount; ++level) {
        const auto at = layout::dpiLevelAddress(level);
        // Each level is two bytes at dpiLevelAddress, x first and then y.
        model.dpi[static_cast<std::size_t>(level)] = {image[at], image[at + 1]};
    }
}

std::array<std::uint8_t, kResetImageSize> resetImage() {
    std::array<std::uint8_t, kResetImageSize> image{};
    image[layout::kHeader] = 0x12;
    image[layout::kHeader + 2] = 0x01;
    // These are the model's default levels, 20 to 80 steps, which is 1000 to 4000 DPI at 50 DPI
    // per step.
    constexpr std::array<std::uint8_t, 8> kDpi{20, 20, 40, 40, 60, 60, 80, 80};
    for (std::size_t i = 0; i < kDpi.size(); ++i) image[layout::kDpiTable + i] = kDpi[i];
    image[layout::kLiftCalibration] = 0x00;
    image[layout::kLiftCalibration + 1] = 0x20;
    // This gives 0x10: angle snapping off, lift-off 0 and report interval 1, which is 500 Hz.
    image[layout::kOptionByte] = optionByte({false, 0, 1});
    for (int p = 0; p < layout::kProfileCount; ++p) {
        const auto record = layout::profileAddress(p);
        // Both bytes are set so that profileDisabled reports every profile as enabled.
        image[record + layout::record::kState] = layout::kProfileEnabled;
        image[record + layout::record::kMarker] = layout::kProfileEnabled;
        image[record + layout::record::kColour] = kResetColours[static_cast<std::size_t>(p)];
    }
    return image;
}

}  // namespace tq58n::config
