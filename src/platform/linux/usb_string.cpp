/*
 * Turns a USB string descriptor fetched through a hiddev node into UTF-16LE bytes.
 * readStringViaHiddev opens the node read-only and non-blocking, has the kernel fetch the string
 * with HIDIOCGSTRING, bounds it at the first NUL and hands it to utf8ToUtf16le, which decodes each
 * UTF-8 sequence, rejects malformed input and re-encodes it as little-endian code units.
 */
#include "platform/linux/usb_string.h"

#include <fcntl.h>
#include <linux/hiddev.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/linux/unique_fd.h"

namespace tq58n::platform {

namespace {

// Low byte first; callers pass values up to 0xFFFF.
void appendUnit(std::vector<std::uint8_t>& out, std::uint32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> utf8ToUtf16le(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (text.size() - at < length) return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Each length has a smallest code point it may carry: the two bytes C0 80 decode to 0,
        // below 0x80, so they are rejected.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;  // overlong, out of range or a lone surrogate
        }
        // Above the BMP a surrogate pair is emitted: U+1F600 becomes 0xF600 after the subtraction,
        // then D83D and DE00, written as bytes 3D D8 00 DE.
        if (code >= 0x10000) {
            code -= 0x10000;
            appendUnit(out, 0xD800 | (code >> 10));
            appendUnit(out, 0xDC00 | (code & 0x3FF));
        } else {
            appendUnit(out, code);
        }
        at += length;
    }
    // Empty text gives an empty vector, not nullopt.
    return out;
}

std::optional<std::vector<std::uint8_t>> readStringViaHiddev(const std::string& hiddevNode,
                                                             int index) {
    // String 0 is the language table, not a string; indices are 8-bit.
    if (index <= 0 || index > 0xFF) return std::nullopt;
    const UniqueFd fd(::open(hiddevNode.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;
    hiddev_string_descriptor descriptor{};
    descriptor.index = index;
    const int length = ::ioctl(fd.get(), HIDIOCGSTRING, &descriptor);
    if (length < 0) return std::nullopt;
    const std::size_t bounded =
        ::strnlen(descriptor.value, sizeof(descriptor.value));  // the kernel ends it with a NUL
    return utf8ToUtf16le(std::string_view(descriptor.value, bounded));
}

}  // namespace tq58n::platform
