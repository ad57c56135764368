/*
 * Reads and writes the archive's little-endian integers and tagged strings. ArchiveReader moves
 * offset_ past each field it reads; a single field read that finds too few bytes left consumes
 * nothing and returns nothing. Its string() chains u8, u16, length and bytes to decode the prefix
 * before the characters. ArchiveWriter appends every field to data_, and its string() always
 * writes the wide tag, so its output reads back through the reader's UTF-16 path.
 */
#include "config/archive.h"

#include <array>

#include "texts/utf16.h"

namespace tq58n::config {
namespace {

constexpr std::uint8_t kWideTag = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint8_t kLongerLength = 0xFF;
constexpr std::uint16_t kLongestLength = 0xFFFF;

// Code page 1252 at 0x80-0x9F; the other bytes equal their Unicode code points. The five
// unassigned positions keep their C1 code points, as Windows converts them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<std::uint8_t> ArchiveReader::u8() {
    if (remaining() < 1) return std::nullopt;
    return bytes_[offset_++];
}

std::optional<std::uint16_t> ArchiveReader::u16() {
    if (remaining() < 2) return std::nullopt;
    // Low byte first: the bytes 2C 01 give 0x012C.
    const auto value = static_cast<std::uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
    offset_ += 2;
    return value;
}

std::optional<std::uint32_t> ArchiveReader::u32() {
    if (remaining() < 4) return std::nullopt;
    std::uint32_t value = 0;
    // Runs from the highest byte down, so the byte at offset_ + 3 ends up in the top 8 bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes_[offset_ + static_cast<std::size_t>(i)];
    offset_ += 4;
    return value;
}

std::optional<std::int64_t> ArchiveReader::i64() {
    if (remaining() < 8) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes_[offset_ + static_cast<std::size_t>(i)];
    offset_ += 8;
    // The bit pattern is reinterpreted as signed: eight FF bytes give -1.
    return static_cast<std::int64_t>(value);
}

std::optional<std::span<const std::uint8_t>> ArchiveReader::bytes(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    // A view into the reader's span, valid only while the underlying bytes live.
    const auto part = bytes_.subspan(offset_, count);
    offset_ += count;
    return part;
}

// One byte below 255; else 0xFF and a 16-bit length below 0xFFFF; else 0xFF 0xFFFF and 32 bits.
std::optional<std::uint32_t> ArchiveReader::length(std::uint8_t first) {
    if (first != kLongerLength) return first;
    const auto middle = u16();
    if (!middle) return std::nullopt;
    // A middle value of 0xFFFE counts as a length here; only string() treats it as the wide tag.
    if (*middle != kLongestLength) return *middle;
    return u32();
}

std::optional<std::string> ArchiveReader::string() {
    auto first = u8();
    if (!first) return std::nullopt;
    bool wide = false;
    std::optional<std::uint32_t> count;
    // 0xFF opens either the wide tag or a longer 8-bit length, and the 16-bit value after it
    // decides which.
    if (*first == kLongerLength) {
        const auto middle = u16();
        if (!middle) return std::nullopt;
        if (*middle == kWideMarker) {
            // The tag 0xFF 0xFE 0xFF: the length that follows counts UTF-16 units.
            wide = true;
            first = u8();
            if (!first) return std::nullopt;
            count = length(*first);
        } else {
            // For 8-bit text, 0xFFFF in the middle means a 32-bit length follows.
            count = *middle == kLongestLength ? u32() : std::optional<std::uint32_t>(*middle);
        }
    } else {
        count = *first;
    }
    if (!count) return std::nullopt;
    // Wide counts are in UTF-16 units, two bytes each: a count of 5 takes 10 bytes.
    const std::size_t size = wide ? 2 * static_cast<std::size_t>(*count) : *count;
    const auto text = bytes(size);
    if (!text) return std::nullopt;
    if (wide) return texts::utf8FromUtf16Le(*text);
    std::string out;
    for (const std::uint8_t c : *text) {
        // A zero byte ends the 8-bit text; the bytes after it are consumed but dropped.
        if (c == 0) break;
        // Bytes 0x80 to 0x9F go through the table at c - 0x80 (0x85 uses entry 5); every other
        // byte becomes the code point of the same value.
        texts::appendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t{c});
    }
    return out;
}

void ArchiveWriter::u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value & 0xFF));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void ArchiveWriter::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ArchiveWriter::i64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void ArchiveWriter::string(std::string_view utf8) {
    const auto units = texts::utf16LeFromUtf8(utf8, SIZE_MAX / 4);
    // The conversion returns little-endian bytes, so halving gives the UTF-16 unit count.
    const auto count = static_cast<std::uint32_t>(units.size() / 2);
    u8(kWideTag);
    u16(kWideMarker);
    // Counts of 0xFFFE and above take the 32-bit form. With 300 units the output is FF FE FF, then
    // FF 2C 01, then 600 bytes.
    if (count < kLongerLength) {
        u8(static_cast<std::uint8_t>(count));
    } else if (count < kWideMarker) {
        u8(kLongerLength);
        u16(static_cast<std::uint16_t>(count));
    } else {
        u8(kLongerLength);
        u16(kLongestLength);
        u32(count);
    }
    // The units follow the count directly, with no terminator.
    bytes(units);
}

void ArchiveWriter::bytes(std::span<const std::uint8_t> data) {
    data_.insert(data_.end(), data.begin(), data.end());
}

}  // namespace tq58n::config
