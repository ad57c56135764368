#include "firmware/isp_password.h"

namespace tq58n::firmware {

std::string passwordProblem(std::string_view text) {
    if (text.empty()) return "Password should be entered!!";
    // Only the first eight characters are checked, so a longer text such as "12345678x" passes.
    if (text.size() < kPasswordDigits) return "Password should be 8 characters!!";
    for (std::size_t i = 0; i < kPasswordDigits; ++i) {
        if (text[i] < '0' || text[i] > '9') return "Only 0 ~ 9 can be filled!!";
    }
    return {};
}

std::optional<PackedPassword> packPassword(std::string_view text) {
    if (!passwordProblem(text).empty()) return std::nullopt;
    PackedPassword packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const unsigned high = static_cast<unsigned char>(text[2 * i]);
        const unsigned low = static_cast<unsigned char>(text[2 * i + 1]);
        // For digits this comes out as packed BCD: '1' (49) and '2' (50) give (62×16+50) mod 256 =
        // 18 = 0x12.
        packed[i] = static_cast<std::uint8_t>((((high + 13) % 256) * 16 + low) % 256);
    }
    return packed;
}

}  // namespace tq58n::firmware
