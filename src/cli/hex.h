#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tq58n::cli {

// "00 05 01 34": two-digit lower-case hex separated by blanks.
std::string hexBytes(std::span<const std::uint8_t> bytes);

// "0x1234" with at least four digits.
std::string hexAddress(std::uint32_t address);

// Lines of a hex dump: address, sixteen bytes, their printable characters.
std::string hexDump(std::uint32_t address, std::span<const std::uint8_t> bytes);

}  // namespace tq58n::cli
