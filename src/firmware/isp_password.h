#pragma once
// The boot loader's password: eight ASCII digits, packed two by two into four bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq58n::firmware {

using PackedPassword = std::array<std::uint8_t, 4>;

inline constexpr std::size_t kPasswordDigits = 8;
inline constexpr std::size_t kPasswordTextSize = 260;  // what the component keeps of a text

// Why a password text is refused, in the words of the programming tool; empty when it is fine.
std::string passwordProblem(std::string_view text);

// Byte i = ((c(2i) + 13) × 16 + c(2i+1)) mod 256 over the ASCII codes of the first eight
// characters; characters after the eighth are ignored. nullopt when the text is refused.
std::optional<PackedPassword> packPassword(std::string_view text);

}  // namespace tq58n::firmware
