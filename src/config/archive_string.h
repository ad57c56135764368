#pragma once
// Length-prefixed strings as the Windows program's archive serialisation stores them: 0xFF,
// 0xFFFE (UTF-16 follows), a count that grows with the length (1, 3, 7 or 15 bytes), then the
// UTF-16LE characters without a terminator. Readers also accept the count without the UTF-16
// marker, which means that many 8-bit characters (taken as Latin-1 here).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::config {

// Appends text (UTF-8) in the archive's UTF-16 form.
void appendArchiveString(std::vector<std::uint8_t>& out, std::string_view text);

// Reads the little-endian fields of a byte buffer from its start on; every read gives nothing
// once the buffer ends early.
class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> u32();
    // The next `count` bytes, or nothing (and nothing consumed) when fewer remain.
    std::optional<std::span<const std::uint8_t>> bytes(std::size_t count);
    // A string as UTF-8.
    std::optional<std::string> string();

private:
    std::optional<std::uint64_t> unsignedField(std::size_t width);

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace tq58n::config
