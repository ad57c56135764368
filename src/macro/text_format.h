#pragma once
// Fills the %d and %s placeholders of a text template with values, in order. Templates come from
// the language file, so they are never handed to printf: a placeholder without a value becomes
// empty, "%%" is one percent sign and anything else after '%' stays as written.

#include <string>
#include <string_view>
#include <vector>

namespace tq58n::macro {

std::string formatText(std::string_view templ, const std::vector<std::string>& values);

}  // namespace tq58n::macro
