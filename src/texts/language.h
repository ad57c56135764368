#pragma once
// Replaces the built-in texts with one section of language.ini (the section named by the
// language id in decimal). A missing file or section leaves the texts as they are, except the
// keys that are always assigned, which then take their fallback texts.

#include <filesystem>

#include "texts/text_tables.h"

namespace tq58n::texts {

void LoadLanguage(TextTables& tables, int languageId, const std::filesystem::path& languageIni);

}  // namespace tq58n::texts
