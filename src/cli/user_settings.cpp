/*
 * Locates the settings file inside the data folder taken from the process environment. load
 * resolves application names through desktop entries scanned anew on each call. save writes the
 * settings made from the loaded ones and the model, creating the data folders first.
 * SettingsWriteBack turns a save error into one sentence after the mouse part has succeeded.
 */
#include "cli/user_settings.h"

#include "app/app_display_name.h"
#include "app/desktop_entries.h"
#include "app/folders.h"
#include "app/shell_settings.h"

namespace tq58n::cli {

UserSettings::UserSettings()
    : folder(app::dataFolder(app::processEnvironment())), file(folder / app::kSettingsFileName) {}

app::Settings UserSettings::load(const texts::TextTables& texts) const {
    const auto desktop =
        app::DesktopEntryIndex::scan(app::applicationFolders(app::processEnvironment()));
    // Captures desktop by reference. Both live only until LoadSettings returns.
    const app::DescriptionLookup describe = [&](const std::string& path) {
        return desktop.describe(path);
    };
    return app::LoadSettings(ini::IniDocument::load(file), texts, [&](const std::string& path) {
        return app::AppDisplayName(path, describe);
    });
}

std::string UserSettings::save(const app::Settings& loaded, const config::ModelStore& model) const {
    app::createDataFolders(folder);
    return app::SaveSettings(file, app::currentSettings(loaded, model));
}

std::string SettingsWriteBack::failure(std::string_view done) const {
    // Empty when nothing failed. With done "reset", the sentence reads "The mouse was reset, but
    // the application settings were not saved: " followed by the reason.
    if (error_.empty()) return {};
    return "The mouse was " + std::string(done) +
           ", but the application settings were not saved: " + error_ + ".";
}

}  // namespace tq58n::cli
