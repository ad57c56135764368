/*
 * Keeps at most maxCharacters UTF-8 characters: each byte not of the form 10xxxxxx starts one, and
 * the string is cut before the character past the limit.
 */
#include "ini/read_buffer.h"

namespace tq58n::ini {

std::string cutToCharacters(std::string value, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        const bool startsCharacter = (byte & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxCharacters) {
            value.resize(i);
            break;
        }
    }
    return value;
}

}  // namespace tq58n::ini
