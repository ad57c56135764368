#pragma once
// set.ini: the settings that belong to the PC rather than to the mouse, all in section "QVX".
// Read once at start-up; rewritten whenever one of its values changes. Keys this program does
// not know, and other sections, are kept as the file has them.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "config/backup_file.h"
#include "ini/private_profile.h"
#include "texts/text_tables.h"

namespace tq58n::app {

inline constexpr std::string_view kSettingsSection = "QVX";
inline constexpr std::string_view kSettingsFileName = "set.ini";

inline constexpr int kDefaultLanguage = 1033;
inline constexpr int kDefaultHotkey = 68;  // scan code of F10

struct Settings {
    int language = kDefaultLanguage;
    bool osd = true;
    bool disableAcceleration = true;
    int hotkey = kDefaultHotkey;
    config::ApplicationTable applications;  // entry n belongs to profile n
};

// The display name of an application given by its path; see app_display_name.h.
using DisplayNamer = std::function<std::string(const std::string& path)>;

// Reads every key but "language" (which start-up reads before anything else). Values longer
// than 999 characters are cut, as the 1000-character read buffer always did.
Settings LoadSettings(const ini::IniDocument& file, const texts::TextTables& texts,
                      const DisplayNamer& displayName);

// The language id as start-up reads it: default 1033, a value without digits reads as 0.
int loadLanguageId(const ini::IniDocument& file);

// Writes "osd", "disable_acc", "hotkey" and the fifteen application keys into the document, in
// that order, leaving "language" and everything else as it is. Line breaks in names and paths
// are folded into blanks: a value cannot span lines in an INI file, and one that did would add
// lines (keys) of its own to the file.
void storeSettings(ini::IniDocument& file, const Settings& settings);

// Loads the file, stores the settings into it and saves it in place (temporary file and
// rename). An empty string on success, else one sentence saying what failed.
[[nodiscard]] std::string SaveSettings(const std::filesystem::path& file, const Settings& settings);

// The "/langid=" switch: stores its value, unchecked, under "language".
[[nodiscard]] std::string storeLanguageId(const std::filesystem::path& file, std::string_view id);

// The application table with every entry's application removed, as a reset of the mouse
// leaves it: disabled, no path, the default "Profile N" names.
config::ApplicationTable defaultApplications(const texts::TextTables& texts);

}  // namespace tq58n::app
