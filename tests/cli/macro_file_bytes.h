#pragma once
// A macro file's bytes written by hand, so that the tool's reader is checked against the format
// rather than against its own writer.

#include <cstdint>
#include <string>

namespace tq58n::test {

// An archive string of ASCII text (the 0xFF 0xFFFE tag, a one-byte length, UTF-16LE).
inline std::string archiveString(const std::string& ascii) {
    std::string out{'\xFF', '\xFE', '\xFF', static_cast<char>(ascii.size())};
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

inline std::string littleEndian32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// "_@_MF6.2_", an empty extra, a fixed saved time, the name, the type and the step bytes.
inline std::string macroFileBytes(const std::string& name, std::uint32_t type,
                                  const std::string& steps) {
    return archiveString("_@_MF6.2_") + archiveString("") + littleEndian32(1'765'594'800) +
           littleEndian32(0) + archiveString(name) + littleEndian32(type) +
           littleEndian32(static_cast<std::uint32_t>(steps.size())) + steps;
}

}  // namespace tq58n::test
