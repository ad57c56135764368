/*
 * Builds the text tables tq58nctl prints from: the language given, or else the one stored in the
 * user's set.ini, loaded from language.ini in the program folder into default-constructed tables.
 */
#include "cli/user_texts.h"

#include "app/folders.h"
#include "app/settings.h"
#include "app/user_settings.h"
#include "build_config.h"
#include "platform/instance_channel.h"
#include "texts/language.h"

namespace tq58n::cli {

texts::TextTables userTexts(std::optional<int> languageId) {
    const int language =
        languageId ? *languageId
                   : app::loadLanguageId(ini::IniDocument::load(app::UserSettings().file));
    const auto program = app::programFolder(platform::executablePath(), build::kSourceDataFolder);
    texts::TextTables tables;
    texts::LoadLanguage(tables, language, program / "language.ini");
    return tables;
}

}  // namespace tq58n::cli
