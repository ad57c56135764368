#pragma once
// Reading a typed number the way the product's dialogs do: optional blanks, an optional sign,
// then decimal digits up to the first other character. Text without digits reads as 0; a number
// beyond the int range reads as the nearest int.

#include <string_view>

namespace tq58n::ui {

int decimalValue(std::string_view text);

}  // namespace tq58n::ui
