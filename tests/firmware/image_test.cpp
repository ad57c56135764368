// The image checks before programming, the chip-name table and the stand-in image.

#include <gtest/gtest.h>

#include "firmware/firmware_image.h"
#include "firmware/image_resource.h"
#include "firmware/isp_status.h"
#include "firmware/stand_in_image.h"

namespace tq58n::firmware {
namespace {

// Overwrites the first 16 bytes of a copy of the image with name16, which must supply at least 16
// characters; the terminator is not copied, so the 16-character literals below fill the field
// exactly.
std::vector<std::uint8_t> withHeaderName(std::vector<std::uint8_t> image, const char* name16) {
    std::copy(name16, name16 + 16, image.begin());
    return image;
}

// A fresh LoadedImage per call keeps the cases independent; a refused chip name is reported as
// kUnknownChip without looking at the bytes, otherwise the load's own status is returned.
int load(std::span<const std::uint8_t> bytes, const char* chip = "SN8F2288") {
    LoadedImage image;
    if (!image.SetChipName(chip)) return status::kUnknownChip;
    return image.LoadFirmwareImage(bytes);
}

// The expected statuses split the inputs in two: nothing at all and exactly the 256-byte header
// are unusable, while every other wrong length or a header naming something else is reported as
// not for this chip.
TEST(FirmwareImage, ChecksOfSizeAndHeader) {
    const std::vector<std::uint8_t> good = standin::makeImage();
    const std::vector<std::uint8_t> shortByOne(good.begin(), good.end() - 1);
    auto longByOne = good;
    longByOne.push_back(0);
    // Code starts at offset 256 (codeOf and the index arithmetic below skip that much), so these
    // are a bare header and a header followed by one code byte.
    const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 256);
    const std::vector<std::uint8_t> headerAndOne(good.begin(), good.begin() + 257);
    // Both names are right-aligned in the 16-byte field: the first carries another chip's name
    // followed by a blank, the second the right name with no blank after it.
    const auto otherChip = withHeaderName(good, "      SN8F2288B ");
    auto nameWithoutBlank = withHeaderName(good, "        SN8F2288");
    nameWithoutBlank[16] = '-';  // so that the version text's blank does not follow the name

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int status;
    };
    const Case cases[] = {
        {"the stand-in", good, status::kOk},
        {"exactly the header", headerOnly, status::kImageUnusable},
        {"nothing", {}, status::kImageUnusable},
        {"one byte short", shortByOne, status::kImageNotForChip},
        {"one byte long", longByOne, status::kImageNotForChip},
        {"header and one byte", headerAndOne, status::kImageNotForChip},
        {"another chip's header", otherChip, status::kImageNotForChip},
        {"chip name without its blank", nameWithoutBlank, status::kImageNotForChip},
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.bytes), c.status) << c.what;
}

TEST(FirmwareImage, CodeThatDoesNotGiveTheHeadersChecksumIsRefused) {
    const std::vector<std::uint8_t> good = standin::makeImage();
    auto codeByte = good;
    // The 256 skips the header, so this flips one bit of the code at offset 0x2000, which changes
    // the computed sum away from the header's value.
    codeByte[256 + 0x2000] ^= 0x40;
    auto lastChecksummedByte = good;
    // Changing the final byte counted by the checksum shows the sum reaches that far; a range one
    // byte short would let this image load.
    lastChecksummedByte[256 + image::kChecksummedLength - 1] += 1;
    auto statedOtherwise = good;
    statedOtherwise[image::kHeaderChecksumOffset + 3] = 'B';  // DECA -> DECB
    auto lowerCaseDigits = good;
    // Only the letters A to F are lowered and digits stay as they are; this image is expected to
    // load, so the header's checksum digits are read without regard to case.
    for (std::size_t i = 0; i < 4; ++i) {
        auto& c = lowerCaseDigits[image::kHeaderChecksumOffset + i];
        if (c >= 'A' && c <= 'F') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    }
    auto noDigits = good;
    // Blanking the first of the four digits leaves no readable checksum, which is refused like a
    // wrong one.
    noDigits[image::kHeaderChecksumOffset] = ' ';

    const std::pair<const char*, std::vector<std::uint8_t>> refused[] = {
        {"one code byte changed", codeByte},
        {"last checksummed byte changed", lastChecksummedByte},
        {"header states another checksum", statedOtherwise},
        {"header without digits", noDigits},
    };
    // Each refused image must also leave loaded() false, so a failed check keeps nothing
    // half-loaded.
    for (const auto& [what, bytes] : refused) {
        LoadedImage loaded;
        ASSERT_TRUE(loaded.SetChipName("SN8F2288"));
        EXPECT_EQ(loaded.LoadFirmwareImage(bytes), status::kImageUnusable) << what;
        EXPECT_FALSE(loaded.loaded()) << what;
    }
    EXPECT_EQ(load(lowerCaseDigits), status::kOk);
    // headerChecksum reads the value the header states, not the sum of the code.
    EXPECT_EQ(headerChecksum(good), 0xDECA);
}

TEST(FirmwareImage, OverlongInputIsCutBeforeTheSizeCheck) {
    // Anything above 0x63FF bytes counts as 0x6400, which is never an SN8F2280 image.
    auto huge = standin::makeImage();
    // 0x9000 is far past the 0x63FF limit, so this case tests the cut rather than the
    // one-byte-long case above.
    huge.resize(0x9000, 0);
    EXPECT_EQ(load(huge), status::kImageNotForChip);
}

// The same object is reused: a load before SetChipName fails, a later good load succeeds, and the
// final 100-byte load, too short for any image, must also drop the image loaded before it.
TEST(FirmwareImage, LoadWithoutChipNameAndFailedLoadClearsTheImage) {
    LoadedImage image;
    EXPECT_EQ(image.LoadFirmwareImage(standin::makeImage()), status::kUnknownChip);
    ASSERT_TRUE(image.SetChipName("SN8F2288"));
    ASSERT_EQ(image.LoadFirmwareImage(standin::makeImage()), status::kOk);
    EXPECT_TRUE(image.loaded());
    EXPECT_EQ(image.code().size(), sn8f2280::kCodeSize);
    EXPECT_NE(image.LoadFirmwareImage(std::vector<std::uint8_t>(100)), status::kOk);
    EXPECT_FALSE(image.loaded());
}

// Known names are recorded with one trailing blank, added when missing and not doubled when
// present; unknown or empty names return false, and their remaining columns are not checked.
TEST(FirmwareImage, ChipNamesWithAndWithoutTrailingBlank) {
    struct Case {
        const char* name;
        bool known;
        const char* recorded;
        ChipFamily family;
    };
    const Case cases[] = {
        {"SN8F2288", true, "SN8F2288 ", ChipFamily::kSn8f2280},
        {"SN8F2288 ", true, "SN8F2288 ", ChipFamily::kSn8f2280},
        {"SN8F2288B", true, "SN8F2288B ", ChipFamily::kSn8f2280B},
        {"SN8F22711B", true, "SN8F22711B ", ChipFamily::kSn8f2270B},
        {"SN8F2251", true, "SN8F2251 ", ChipFamily::kSn8f2250},
        {"SN8F2289", false, "", ChipFamily::kSn8f2280},
        {"", false, "", ChipFamily::kSn8f2280},
    };
    for (const Case& c : cases) {
        LoadedImage image;
        EXPECT_EQ(image.SetChipName(c.name), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(image.chipName(), c.recorded);
        EXPECT_EQ(image.family(), c.family) << c.name;
    }
}

// "SN8F225" begins the SN8F2251 name from the table test, hence its family, while "SN8F22 "
// matches nothing because no name has a blank right after "SN8F22".
TEST(FirmwareImage, ChipNameIsComparedAsAPrefix) {
    // A shorter name matches the first entry it begins (the table's own rule).
    EXPECT_EQ(lookUpChip("SN8F22 "), std::nullopt);  // the blank has to match as well
    EXPECT_EQ(lookUpChip("SN8F225"), ChipFamily::kSn8f2250);
}

TEST(FirmwareImage, ChecksumIsTheSixteenBitByteSum) {
    EXPECT_EQ(ImageChecksum(std::vector<std::uint8_t>{}), 0);
    // 0xFF + 0xFF + 0x02 = 0x200, still below the 16-bit limit.
    EXPECT_EQ(ImageChecksum(std::vector<std::uint8_t>{0xFF, 0xFF, 0x02}), 0x0200);
    // 0x102 bytes of 0xFF sum to 258 * 255 = 65790 = 0x100FE, and keeping 16 bits leaves 0x00FE.
    EXPECT_EQ(ImageChecksum(std::vector<std::uint8_t>(0x102, 0xFF)), 0x00FE);  // wraps
}

// makeImage(26) gives 0x6100 bytes, a 256-byte header plus 0x6000 of code; the header text ends in
// the version as four decimal digits, bytes 32 to 67 are uppercase hex digits and byte 68 is zero.
// Loading it back yields the checksum, boot-loader version and code option the image carries.
TEST(StandInImage, CarriesTheDocumentedHeaderAndChecksums) {
    const auto bytes = standin::makeImage(26);
    ASSERT_EQ(bytes.size(), 0x6100u);
    const std::string header(bytes.begin(), bytes.begin() + 32);
    EXPECT_EQ(header, "       SN8F2288   STAND-IN:0026 ");
    const std::string digits(bytes.begin() + 32, bytes.begin() + 68);
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
    EXPECT_EQ(bytes[68], 0);

    LoadedImage image;
    ASSERT_TRUE(image.SetChipName("SN8F2288"));
    ASSERT_EQ(image.LoadFirmwareImage(bytes), status::kOk);
    EXPECT_EQ(image.checksum(), 0xDECA);
    EXPECT_EQ(image.bootLoaderVersion(), (BootLoaderVersion{0x00, 0x03, 0x00, 0x00}));
    EXPECT_EQ(image.codeOption(), standin::kCodeOption);
    EXPECT_EQ(standin::firmwareVersionOf(image.code()), 26);
    EXPECT_TRUE(standin::isStandIn(bytes));
}

TEST(StandInImage, AnImageWithoutTheMarkerIsNotTakenForIt) {
    auto bytes = standin::makeImage();
    // The marker lies in the code, 256 bytes in; flipping bit 0x20 of one byte is enough for
    // isStandIn to answer false, as is a 300-byte buffer of zeros.
    bytes[256 + standin::kMarkerOffset] ^= 0x20;
    EXPECT_FALSE(standin::isStandIn(bytes));
    EXPECT_FALSE(standin::isStandIn(std::vector<std::uint8_t>(300)));
}

// The buffer's earlier content {1, 2, 3} is replaced, and the returned size leaves out the two
// zero bytes appended after the image.
TEST(ImageResource, CopiesTheCarriedImageWithTwoZeroBytesMore) {
    std::vector<std::uint8_t> buffer{1, 2, 3};
    const std::size_t size = ReadImageResource(buffer);
    ASSERT_EQ(size, 0x6100u);  // this build carries the stand-in
    ASSERT_EQ(buffer.size(), size + 2);
    EXPECT_EQ(buffer[size], 0);
    EXPECT_EQ(buffer[size + 1], 0);
    // The cast gives the iterator offset a signed type.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(size)),
              standin::makeImage());
}

}  // namespace
}  // namespace tq58n::firmware
