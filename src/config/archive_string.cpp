/*
 * Writes and reads the archive's length-prefixed strings. appendArchiveString always writes the
 * UTF-16 form, with a count from appendCount. ArchiveReader pulls little-endian fields from the
 * front of its span through unsignedField, which advances offset_ only when the field fits.
 * string() walks the same chain of count widths that appendCount writes, then converts either
 * UTF-16 or 8-bit characters to UTF-8.
 */
#include "config/archive_string.h"

#include "texts/utf16.h"

namespace tq58n::config {
namespace {

void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Each longer count form starts with the largest value of the shorter one.
void appendCount(std::vector<std::uint8_t>& out, std::uint64_t count) {
    // Count 300 gives FF 2C 01. Count 0x10000 gives FF FF FF 00 00 01 00, which is seven bytes.
    if (count < 0xFF) return appendLittleEndian(out, count, 1);
    out.push_back(0xFF);
    if (count < 0xFFFE) return appendLittleEndian(out, count, 2);
    appendLittleEndian(out, 0xFFFF, 2);
    if (count < 0xFFFFFFFF) return appendLittleEndian(out, count, 4);
    appendLittleEndian(out, 0xFFFFFFFF, 4);
    appendLittleEndian(out, count, 8);
}

std::string utf8FromLatin1(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // Two-byte UTF-8 from the byte's value: 0xE9 becomes C3 A9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

}  // namespace

void appendArchiveString(std::vector<std::uint8_t>& out, std::string_view text) {
    const auto units = texts::utf16LeFromUtf8(text, static_cast<std::size_t>(-1) / 2);
    out.push_back(0xFF);
    appendLittleEndian(out, 0xFFFE, 2);
    // The count is in UTF-16 units, not bytes.
    appendCount(out, units.size() / 2);
    out.insert(out.end(), units.begin(), units.end());
}

std::optional<std::uint64_t> ArchiveReader::unsignedField(std::size_t width) {
    // Checked before reading, so offset_ is unchanged when the field does not fit.
    if (bytes_.size() - offset_ < width) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Byte i is shifted by 8 * i: 2C 01 gives 0x012C.
        value |= static_cast<std::uint64_t>(bytes_[offset_ + i]) << (8 * i);
    }
    offset_ += width;
    return value;
}

std::optional<std::uint32_t> ArchiveReader::u32() {
    const auto value = unsignedField(4);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::span<const std::uint8_t>> ArchiveReader::bytes(std::size_t count) {
    if (bytes_.size() - offset_ < count) return std::nullopt;
    const auto piece = bytes_.subspan(offset_, count);
    offset_ += count;
    return piece;
}

std::optional<std::string> ArchiveReader::string() {
    bool utf16 = false;
    auto count = unsignedField(1);
    // An empty optional compares unequal to any number, so a failed read skips each step and is
    // caught by the check below. For example, FF FE FF 05 means UTF-16 with 5 units.
    if (count == 0xFFu) {
        count = unsignedField(2);
        if (count == 0xFFFEu) {
            utf16 = true;
            count = unsignedField(1);
            if (count == 0xFFu) count = unsignedField(2);
        }
        // In both the 8-bit and UTF-16 forms, 0xFFFF leads on to a 4-byte count, and 0xFFFFFFFF
        // leads on to an 8-byte one.
        if (count == 0xFFFFu) {
            count = unsignedField(4);
            if (count == 0xFFFFFFFFu) count = unsignedField(8);
        }
    }
    if (!count) return std::nullopt;
    const std::size_t unitBytes = utf16 ? 2 : 1;
    // A count that does not fit in what is left is an early end, also when multiplying overflows.
    if (*count > (bytes_.size() - offset_) / unitBytes) return std::nullopt;
    const auto characters = bytes(static_cast<std::size_t>(*count) * unitBytes);
    if (!characters) return std::nullopt;
    // In the 8-bit form each byte is taken as the Latin-1 code point of the same value.
    return utf16 ? texts::utf8FromUtf16Le(*characters) : utf8FromLatin1(*characters);
}

}  // namespace tq58n::config
