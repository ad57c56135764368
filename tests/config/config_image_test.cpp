// Decoding the configuration image, and the conversions the windows use.

#include "config/config_image.h"

#include <gtest/gtest.h>

#include "config/macro_slots.h"

namespace tq58n::test {
namespace {

config::ConfigImage imageFromReset() {
    config::ConfigImage image{};
    const auto reset = config::resetImage();
    // Only as many reset bytes as the image holds are copied.
    std::copy_n(reset.begin(), image.size(), image.begin());
    return image;
}

TEST(ConfigImage, DecodesProfilesOptionsAndDpi) {
    auto image = imageFromReset();
    const auto record1 = config::layout::profileAddress(1);
    image[record1 + 1] = 0x13;  // marker damaged: disabled
    image[record1 + 3] = 0x3F;  // top bits ignored: white
    image[0x00F] = 0xFF;        // angle snapping, lift 7, 125 Hz
    image[0x006] = 33;
    const auto record4 = config::layout::profileAddress(4);
    const std::u16string nine = u"Nine Char";
    // Each character takes two bytes from offset 0x0E of the record; only the low byte is set
    // here, the high one keeps the reset image's value.
    for (std::size_t k = 0; k < nine.size(); ++k) {
        image[record4 + 0x0E + 2 * k] = static_cast<std::uint8_t>(nine[k]);
    }

    config::ConfigurationModel model;
    config::decodeConfigImage(image, texts::TextTables(), model);
    EXPECT_TRUE(model.profiles[1].disabled);
    EXPECT_FALSE(model.profiles[0].disabled);
    EXPECT_EQ(model.profiles[1].colour, (config::Colour{3, 3, 3}));
    EXPECT_EQ(model.profiles[2].colour, (config::Colour{0, 0, 3}));
    EXPECT_TRUE(model.angleSnapping);
    EXPECT_EQ(model.liftOffDistance, 7);
    EXPECT_EQ(model.reportRate(), 125);
    // Byte 0x006 becomes 33 while 0x007 keeps the reset 40, giving level 1 of {33, 40}.
    EXPECT_EQ(model.dpi[1], (config::DpiLevel{33, 40}));
    EXPECT_EQ(model.profiles[4].name, "Nine Char") << "nine characters fill the field";
    EXPECT_EQ(model.profiles[2].name, "Profile 3");
    // Bytes 0x00C and 0x00D of the reset image, 0x00 and 0x20, read little-endian as 0x2000.
    EXPECT_EQ(model.liftCalibration, 0x2000);
}

TEST(ConfigImage, ResetImageHasTheDocumentedBytes) {
    const auto image = config::resetImage();
    EXPECT_EQ((std::vector<std::uint8_t>(image.begin(), image.begin() + 16)),
              (std::vector<std::uint8_t>{0x12, 0, 1, 0, 20, 20, 40, 40, 60, 60, 80, 80, 0x00, 0x20,
                                         0, 0x10}));
    EXPECT_EQ(image[config::layout::profileAddress(3) + 3], 0x33);
    // From 0x1F0 to the end the reset image is all zero.
    EXPECT_TRUE(std::all_of(image.begin() + 0x1F0, image.end(), [](auto b) { return b == 0; }));
}

TEST(MacroSlots, FreeMemoryLeavesOutTheConfigurationAreaAndOptionallyOneSlot) {
    config::MacroSlotTable slots;
    // With no slots used 7166 bytes are free below 0x1FFF, so the configuration area takes 8191 -
    // 7166 = 1025 bytes.
    EXPECT_EQ(config::FreeMemory(slots, 0x1FFF), 7166);
    slots[5] = {"a", 0x400, 0x421, 64, 8, 0};
    slots[9] = {"b", 0x440, 0x461, 100, 8, 0};
    // The slots' sizes 64 and 100 come off together; naming slot 9 leaves its 100 bytes out, so
    // only 64 come off.
    EXPECT_EQ(config::FreeMemory(slots, 0x1FFF), 7166 - 164);
    EXPECT_EQ(config::FreeMemory(slots, 0x1FFF, 9), 7166 - 64);
    // With top 0xFFFF the same rule gives 0xFFFF - 1025 - 164.
    EXPECT_EQ(config::FreeMemory(slots, 0xFFFF), 0xFFFF - 164 - 1025);
}

}  // namespace
}  // namespace tq58n::test
