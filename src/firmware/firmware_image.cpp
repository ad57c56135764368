/*
 * Checks an SN8 firmware image against a chosen chip name and keeps its code section for
 * programming. SetChipName must come first, because it turns the name into a family.
 * LoadFirmwareImage then checks the header text, the family's exact image size and the header's
 * checksum digits. Only when every check passes does it set loaded_; the accessors read their
 * fields from the kept code.
 */
#include "firmware/firmware_image.h"

#include <algorithm>

#include "firmware/isp_status.h"

namespace tq58n::firmware {

namespace {

struct ChipEntry {
    std::string_view name;  // as stored, with its trailing blank
    ChipFamily family;
};

// Each name ends in a blank, so a blank-terminated query such as "SN8F228 " matches no entry,
// while "SN8F2288 " matches exactly.
constexpr std::array<ChipEntry, 21> kChips{{
    {"SN8F2251 ", ChipFamily::kSn8f2250},    {"SN8F22511 ", ChipFamily::kSn8f2250},
    {"SN8F22521 ", ChipFamily::kSn8f2250},   {"SN8F2253 ", ChipFamily::kSn8f2250},
    {"SN8F22531 ", ChipFamily::kSn8f2250},   {"SN8F2255 ", ChipFamily::kSn8f2250},
    {"SN8F2271 ", ChipFamily::kSn8f2270},    {"SN8F22721 ", ChipFamily::kSn8f2270},
    {"SN8F2277 ", ChipFamily::kSn8f2270},    {"SN8F2288 ", ChipFamily::kSn8f2280},
    {"SN8F2251B ", ChipFamily::kSn8f2250B},  {"SN8F22511B ", ChipFamily::kSn8f2250B},
    {"SN8F22521B ", ChipFamily::kSn8f2250B}, {"SN8F2253B ", ChipFamily::kSn8f2250B},
    {"SN8F22531B ", ChipFamily::kSn8f2250B}, {"SN8F2255B ", ChipFamily::kSn8f2250B},
    {"SN8F2271B ", ChipFamily::kSn8f2270B},  {"SN8F22711B ", ChipFamily::kSn8f2270B},
    {"SN8F22721B ", ChipFamily::kSn8f2270B}, {"SN8F2277B ", ChipFamily::kSn8f2270B},
    {"SN8F2288B ", ChipFamily::kSn8f2280B},
}};

// The image size each family's routine expects; only the SN8F2280 family is driven.
std::optional<std::size_t> imageSizeOf(ChipFamily family) {
    // Every other family gives nullopt, which LoadFirmwareImage reports as kImageUnusable.
    if (family == ChipFamily::kSn8f2280) return sn8f2280::kImageSize;
    return std::nullopt;
}

}  // namespace

const char* familyName(ChipFamily family) {
    switch (family) {
        case ChipFamily::kSn8f2250:
            return "SN8F2250";
        case ChipFamily::kSn8f2270:
            return "SN8F2270";
        case ChipFamily::kSn8f2280:
            return "SN8F2280";
        case ChipFamily::kSn8f2250B:
            return "SN8F2250B";
        case ChipFamily::kSn8f2270B:
            return "SN8F2270B";
        case ChipFamily::kSn8f2280B:
            return "SN8F2280B";
    }
    return "";
}

std::uint16_t ImageChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    // The sum keeps only its low 16 bits: bytes 0xFF and 0x02 give 0x0101, and 65,536 bytes of
    // 0x01 give 0.
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint16_t>(sum);
}

std::optional<std::uint16_t> headerChecksum(std::span<const std::uint8_t> image) {
    if (image.size() < image::kHeaderChecksumOffset + image::kHeaderChecksumDigits) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    for (std::size_t i = 0; i < image::kHeaderChecksumDigits; ++i) {
        const char c = static_cast<char>(image[image::kHeaderChecksumOffset + i]);
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        // Any non-hex character, a blank or a zero pad included, refuses the whole field; "1A2f"
        // gives 0x1A2F, since upper and lower case count alike.
        if (digit < 0) return std::nullopt;
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

std::optional<ChipFamily> lookUpChip(std::string_view nameWithBlank) {
    if (nameWithBlank.empty()) return std::nullopt;
    for (const ChipEntry& chip : kChips) {
        if (chip.name.starts_with(nameWithBlank)) return chip.family;
    }
    return std::nullopt;
}

bool LoadedImage::SetChipName(std::string_view name) {
    std::string withBlank(name);
    // The blank is added only once, so "SN8F2288" and "SN8F2288 " both store "SN8F2288 "; a failed
    // lookup keeps the earlier name and family.
    if (withBlank.empty() || withBlank.back() != ' ') withBlank.push_back(' ');
    const std::optional<ChipFamily> family = lookUpChip(withBlank);
    if (!family) return false;
    chipName_ = std::move(withBlank);
    family_ = family;
    return true;
}

int LoadedImage::LoadFirmwareImage(std::span<const std::uint8_t> bytes) {
    loaded_ = false;
    if (bytes.size() <= image::kHeaderSize) return status::kImageUnusable;
    if (bytes.size() > image::kMaxLength - 1) bytes = bytes.first(image::kMaxLength);
    if (!family_) return status::kUnknownChip;
    // The header is text padded with zero bytes: the chip name must occur in it, blank included.
    const std::string_view header(reinterpret_cast<const char*>(bytes.data()), image::kHeaderSize);
    // The blank keeps "SN8F2288 " from matching inside "SN8F2288B ", and string_view::find scans
    // the zero padding too.
    if (header.find(chipName_) == std::string_view::npos) return status::kImageNotForChip;
    const std::optional<std::size_t> size = imageSizeOf(*family_);
    if (!size) return status::kImageUnusable;
    // For SN8F2280 the image must be exactly 0x6100 bytes: 256 header bytes and 0x6000 code bytes.
    if (bytes.size() != *size) return status::kImageNotForChip;
    code_.assign(bytes.begin() + image::kHeaderSize, bytes.end());
    // A nullopt from bad digits never equals a value, so an unreadable field also refuses the
    // image, and code_ is emptied.
    if (headerChecksum(bytes) != checksum()) {
        code_.clear();
        return status::kImageUnusable;
    }
    loaded_ = true;
    return status::kOk;
}

BootLoaderVersion LoadedImage::bootLoaderVersion() const {
    BootLoaderVersion version{};
    // With too little code, as before any load, the version stays all zeros; the field sits at
    // code byte 0x5118.
    if (code_.size() >= image::kBootLoaderVersion + version.size())
        std::copy_n(code_.begin() + image::kBootLoaderVersion, version.size(), version.begin());
    return version;
}

CodeOption LoadedImage::codeOption() const {
    CodeOption option{};
    if (code_.size() >= image::kCodeOption + option.size())
        std::copy_n(code_.begin() + image::kCodeOption, option.size(), option.begin());
    return option;
}

std::uint16_t LoadedImage::checksum() const {
    // std::min keeps first() in range when the code is shorter than 0x5000 bytes.
    return ImageChecksum(std::span(code_).first(std::min(code_.size(), image::kChecksummedLength)));
}

}  // namespace tq58n::firmware
