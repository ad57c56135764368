/*
 * Turns bytes into the text forms that traces and dumps print: blank-separated hex pairs, a 0x
 * address of at least four digits, and dump lines of sixteen bytes each. hexDump builds each line
 * from hexAddress and hexBytes, then pads a short last row so that its character column lines up
 * with the full rows above it.
 */
#include "cli/hex.h"

#include <cstdio>

namespace tq58n::cli {

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) out += ' ';
        // High nibble first, then low: 0x3F gives '3' then 'f'.
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string hexAddress(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(address));
    return text;
}

std::string hexDump(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kPerLine = 16;
    std::string out;
    for (std::size_t line = 0; line < bytes.size(); line += kPerLine) {
        const auto row = bytes.subspan(line, std::min(kPerLine, bytes.size() - line));
        std::string text = hexAddress(address + static_cast<std::uint32_t>(line)) + "  ";
        text += hexBytes(row);
        // Pads every row to the width of a full row plus two blanks. Four bytes give 11 hex
        // characters and 38 blanks; sixteen bytes give 47 and 2. Both come to 49.
        text.append((kPerLine - row.size()) * 3 + 2, ' ');
        for (const std::uint8_t byte : row) {
            text += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : '.';
        }
        out += text + '\n';
    }
    return out;
}

}  // namespace tq58n::cli
