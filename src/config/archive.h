#pragma once
// Reading and writing the fields of the product's archive files (macro and backup files):
// little-endian integers and tagged strings. The reader is bounded: a field that runs past the end
// of the bytes fails the read, whatever a length prefix claims.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::config {

class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> u32();
    std::optional<std::int64_t> i64();
    // A string in either form: tagged UTF-16 (0xFF 0xFE 0xFF, then the length in characters) or
    // untagged 8-bit characters of the Windows Western code page (1252). Given as UTF-8.
    std::optional<std::string> string();
    std::optional<std::span<const std::uint8_t>> bytes(std::size_t count);

    std::size_t remaining() const { return bytes_.size() - offset_; }

private:
    std::optional<std::uint8_t> u8();
    std::optional<std::uint16_t> u16();
    std::optional<std::uint32_t> length(std::uint8_t first);

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

class ArchiveWriter {
public:
    void u32(std::uint32_t value);
    void i64(std::int64_t value);
    // Always the tagged UTF-16 form.
    void string(std::string_view utf8);
    void bytes(std::span<const std::uint8_t> data);

    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    void u8(std::uint8_t value) { data_.push_back(value); }
    void u16(std::uint16_t value);
    std::vector<std::uint8_t> data_;
};

}  // namespace tq58n::config
