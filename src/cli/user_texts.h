#pragma once
// The text tables tq58nctl prints from (function descriptions, button names, the product's
// messages), in the user's language as the tray application shows them: the language given with
// --language, else set.ini's, read from ProgramFolder's language.ini. A language the file has no
// section for leaves the built-in English texts. Command words and JSON keys never change.

#include <optional>

#include "texts/text_tables.h"

namespace tq58n::cli {

texts::TextTables userTexts(std::optional<int> languageId);

}  // namespace tq58n::cli
