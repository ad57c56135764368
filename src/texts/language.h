#pragma once
// Replaces the built-in texts with one section of language.ini (the section named by the
// language id in decimal). A missing file or section leaves the texts as they are, except the
// keys that are always assigned, which then take their fallback texts. A value cannot span lines:
// the two characters backslash-n and backslash-r in it stand for a line feed and a carriage
// return.

#include <filesystem>

#include "texts/text_tables.h"

namespace tq58n::texts {

void LoadLanguage(TextTables& tables, int languageId, const std::filesystem::path& languageIni);

}  // namespace tq58n::texts
