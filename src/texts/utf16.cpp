/*
 * Converts text between UTF-8 and UTF-16LE byte buffers and checks whether UTF-8 is well-formed.
 * takeCodePoint decodes one UTF-8 sequence at a time for utf16LeFromUtf8. It turns each bad
 * sequence into U+FFFD and always consumes at least one byte, so the loop ends. isValidUtf8
 * classifies lead bytes the same way but rejects instead of replacing, and also refuses overlong
 * forms. appendUtf8 is the encoding step that utf8FromUtf16Le uses for every unit or surrogate
 * pair it decodes.
 */
#include "texts/utf16.h"

namespace tq58n::texts {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point from the front of text and removes it.
char32_t takeCodePoint(std::string_view& text) {
    // Text must not be empty, because text[0] is read unchecked.
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte fixes the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
    // 3 and 11110xxx gives 4. Anything else, such as a stray continuation byte or 0xF8 and up,
    // gives 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // An invalid lead, or a sequence cut off by the end of the text, drops only that one byte, so
    // decoding resumes at the next byte.
    if (length == 0 || static_cast<std::size_t>(length) > text.size()) {
        text.remove_prefix(1);
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            // Only the bytes before the bad one are consumed, so the bad byte is read again as a
            // lead on the next call.
            text.remove_prefix(static_cast<std::size_t>(i));
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    // Values past U+10FFFF and the surrogate range have no UTF-16 form, so they become U+FFFD
    // after their bytes are consumed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // These are the smallest values each length may encode, indexed by length, so entries 0
        // and 1 only pad. For example, C0 80 decodes to 0, which is below 0x80, so that overlong
        // two-byte form is refused.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// c must be at most U+10FFFF. The branch is picked by value: U+00E9 is below 0x800, so it becomes
// C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8FromUtf16Le(std::span<const std::uint8_t> bytes) {
    std::string out;
    // An odd trailing byte is dropped by the integer division.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        // A 0 unit ends the text even if more bytes follow.
        if (unit == 0) break;
        // A high surrogate followed by a low one is combined. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone high surrogate, a high one in the last unit, or a stray low one becomes U+FFFD.
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    return out;
}

std::vector<std::uint8_t> utf16LeFromUtf8(std::string_view text, std::size_t maxUnits) {
    std::vector<std::uint8_t> out;
    auto push = [&out](char32_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    while (!text.empty()) {
        const char32_t c = takeCodePoint(text);
        const std::size_t needed = c >= 0x10000 ? 2 : 1;
        // The limit is checked before writing, so a pair that would not fit whole is left out and
        // the output stops there. For example, with maxUnits 3 and two units written, a four-byte
        // character ends the output at 2 units.
        if (out.size() / 2 + needed > maxUnits) break;
        if (c >= 0x10000) {
            // Splits c - 0x10000 into its high and low 10 bits.
            push(0xD800 + ((c - 0x10000) >> 10));
            push(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            push(c);
        }
    }
    return out;
}

}  // namespace tq58n::texts
