#pragma once
// The product's files are read into fixed buffers of characters; a longer value arrives cut to
// what fits. Values here are UTF-8, so the cut counts characters, not bytes, and never splits one.

#include <cstddef>
#include <string>

namespace tq58n::ini {

std::string cutToCharacters(std::string value, std::size_t maxCharacters);

}  // namespace tq58n::ini
