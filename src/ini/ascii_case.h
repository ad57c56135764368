#pragma once
// ASCII-only lower case for names the product compares without case (INI sections and keys,
// file extensions, command-line switches). Other bytes, such as UTF-8 sequences, stay as they
// are, whatever the process's locale.

#include <string>
#include <string_view>

namespace tq58n::ini {

inline std::string asciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace tq58n::ini
