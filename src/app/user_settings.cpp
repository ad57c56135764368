/*
 * Connects set.ini in the user's data folder to the tray application. UserSettings locates the
 * file from the process environment, loads it with application names from desktop entries, and
 * saves the model's application table into it. SettingsWriteBack turns a failed save into one
 * sentence.
 */
#include "app/user_settings.h"

#include "app/app_display_name.h"
#include "app/desktop_entries.h"
#include "app/folders.h"
#include "app/shell_settings.h"

namespace tq58n::app {

UserSettings::UserSettings()
    : folder(dataFolder(processEnvironment())), file(folder / kSettingsFileName) {}

Settings UserSettings::load(const texts::TextTables& texts) const {
    // The desktop entries are scanned again on every load.
    const auto desktop = DesktopEntryIndex::scan(applicationFolders(processEnvironment()));
    const DescriptionLookup describe = [&](const std::string& path) {
        return desktop.describe(path);
    };
    return LoadSettings(ini::IniDocument::load(file), texts,
                        [&](const std::string& path) { return AppDisplayName(path, describe); });
}

std::string UserSettings::save(const Settings& loaded, const config::ModelStore& model) const {
    // The folders are created first so that the save has a place to write.
    createDataFolders(folder);
    return SaveSettings(file, currentSettings(loaded, model));
}

std::string SettingsWriteBack::failure(std::string_view done) const {
    // An empty error, whether the save succeeded or the handler never ran, gives no message.
    if (error_.empty()) return {};
    return "The mouse was " + std::string(done) +
           ", but the application settings were not saved: " + error_ + ".";
}

}  // namespace tq58n::app
