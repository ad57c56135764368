#include "firmware/stand_in_image.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace tq58n::firmware::standin {

namespace {

using sn8f2280::kCodeSize;

// constexpr, so the static_assert below can check the erased chip's sum at compile time.
constexpr int sumOf(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0);
}

// A freshly erased virtual chip must give the blank checksum.
static_assert((sumOf(kResetVector) +
               static_cast<int>(image::kChecksummedLength - kResetVector.size()) * kErasedByte) %
                  0x10000 ==
              sn8f2280::kBlankChecksum);

// The last bytes of the checksummed range bring the sum to kChecksum.
constexpr std::size_t kBalanceStart = image::kChecksummedLength - 0x200;

void writeHeader(std::vector<std::uint8_t>& out, int firmwareVersion) {
    // Chip name and version text right-aligned in 16 characters with a trailing blank, then 36
    // hexadecimal digits (checksum, boot-loader version, code option, padding), zeros after.
    char text[image::kHeaderSize] = {};
    char version[16];
    std::snprintf(version, sizeof version, "STAND-IN:%04d", firmwareVersion);
    // Each text is right-aligned in 15 columns and followed by a blank, so the hexadecimal part
    // starts at character 32.
    int at = std::snprintf(text, sizeof text, "%15s %15s ", "SN8F2288", version);
    at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "%04X", kChecksum);
    for (std::uint8_t b : kBootLoaderVersion)
        at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "%02X", b);
    for (std::uint8_t b : kCodeOption)
        at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "%02X", b);
    std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "00000000");
    // The whole array is copied, so the zeros left after the text fill the rest of the header.
    std::copy(std::begin(text), std::end(text), out.begin());
}

}  // namespace

std::vector<std::uint8_t> makeImage(int firmwareVersion) {
    std::vector<std::uint8_t> out(sn8f2280::kImageSize, 0);
    writeHeader(out, firmwareVersion);

    const auto code = std::span(out).subspan(image::kHeaderSize, kCodeSize);
    std::copy(kResetVector.begin(), kResetVector.end(), code.begin());
    std::copy(kMarker.begin(), kMarker.end(), code.begin() + kMarkerOffset);
    // Clamped to one byte: 300 becomes 255 and -1 becomes 0.
    code[kVersionOffset] = static_cast<std::uint8_t>(std::clamp(firmwareVersion, 0, 255));
    std::copy(kBootLoaderVersion.begin(), kBootLoaderVersion.end(),
              code.begin() + image::kBootLoaderVersion);
    std::copy(kCodeOption.begin(), kCodeOption.end(), code.begin() + image::kCodeOption);

    int missing =
        (kChecksum - ImageChecksum(code.first(image::kChecksummedLength)) + 0x10000) % 0x10000;
    // Puts 0xFF into successive bytes from kBalanceStart and the remainder into the last one. For
    // example, a gap of 0x234 gives 0xFF, 0xFF, 0x36. The largest gap, 0xFFFF, is exactly 257 ×
    // 0xFF, so it stays within the 0x200 reserved bytes.
    for (std::size_t at = kBalanceStart; missing > 0; ++at) {
        const int add = std::min(missing, 0xFF);
        code[at] = static_cast<std::uint8_t>(add);
        missing -= add;
    }
    return out;
}

std::optional<int> firmwareVersionOf(std::span<const std::uint8_t> code) {
    if (code.size() <= kVersionOffset) return std::nullopt;
    if (!std::equal(kMarker.begin(), kMarker.end(), code.begin() + kMarkerOffset))
        return std::nullopt;
    return code[kVersionOffset];
}

bool isStandIn(std::span<const std::uint8_t> image) {
    return image.size() > image::kHeaderSize &&
           firmwareVersionOf(image.subspan(image::kHeaderSize)).has_value();
}

}  // namespace tq58n::firmware::standin
