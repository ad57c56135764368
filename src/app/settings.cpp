/*
 * Reads and writes section "QVX" of set.ini through ini::IniDocument. Application entries use keys
 * with the entry index appended (app_enable0, app0, app_name0, and so on), one set per entry of
 * the fixed-size application table. SaveSettings and storeLanguageId load the file, change it and
 * return the document's save result.
 */
#include "app/settings.h"

#include <algorithm>

namespace tq58n::app {
namespace {

constexpr std::size_t kReadBufferCharacters = 1000;

std::string key(std::string_view stem, std::size_t entry) {
    return std::string(stem) + std::to_string(entry);
}

// The read buffer holds 999 characters and the terminator; a longer value is cut there, never
// inside a UTF-8 sequence.
std::string cutToReadBuffer(std::string value) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Continuation bytes (10xxxxxx) are skipped, so characters counts UTF-8 sequences rather
        // than bytes.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
        if (++characters == kReadBufferCharacters) {
            // This cuts just before the start byte of the 1000th character. For 1200 ASCII
            // characters it triggers at index 999, keeping 999.
            value.resize(i);
            break;
        }
    }
    return value;
}

// A string key: nothing when absent or when it holds the absent marker itself.
std::optional<std::string> readString(const ini::IniDocument& file, std::string_view name) {
    const std::string value = file.getString(kSettingsSection, name, ini::kAbsent);
    // A stored value that equals the marker cannot be told from a missing key, so it also reads as
    // absent.
    if (value == ini::kAbsent) return std::nullopt;
    return cutToReadBuffer(value);
}

std::string foldLineBreaks(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return value;
}

}  // namespace

Settings LoadSettings(const ini::IniDocument& file, const texts::TextTables& texts,
                      const DisplayNamer& displayName) {
    Settings settings;
    settings.language = loadLanguageId(file);
    // Both switches default to on, and any nonzero value counts as on.
    settings.osd = file.getInt(kSettingsSection, "osd", 1) != 0;
    settings.disableAcceleration = file.getInt(kSettingsSection, "disable_acc", 1) != 0;
    settings.hotkey = static_cast<int>(file.getInt(kSettingsSection, "hotkey", kDefaultHotkey));
    for (std::size_t n = 0; n < settings.applications.size(); ++n) {
        auto& entry = settings.applications[n];
        // Only 1 switches an entry on, as the foreground switching tests it.
        entry.enabled = file.getInt(kSettingsSection, key("app_enable", n), 0) == 1;
        const auto path = readString(file, key("app", n));
        const auto name = readString(file, key("app_name", n));
        // An empty path is treated like a missing one, so the entry has no application.
        if (path && !path->empty()) {
            entry.path = *path;
            // Without an app_name key the name comes from the path through displayName.
            entry.name = name ? *name : displayName(*path);
        } else {
            entry.path.clear();
            // A pathless entry without a stored name gets the default profile name for index n.
            entry.name = name ? *name : texts::defaultProfileName(texts, static_cast<int>(n));
        }
    }
    return settings;
}

int loadLanguageId(const ini::IniDocument& file) {
    return static_cast<int>(file.getInt(kSettingsSection, "language", kDefaultLanguage));
}

void storeSettings(ini::IniDocument& file, const Settings& settings) {
    file.set(kSettingsSection, "osd", settings.osd ? "1" : "0");
    file.set(kSettingsSection, "disable_acc", settings.disableAcceleration ? "1" : "0");
    file.set(kSettingsSection, "hotkey", std::to_string(settings.hotkey));
    for (std::size_t n = 0; n < settings.applications.size(); ++n) {
        const auto& entry = settings.applications[n];
        file.set(kSettingsSection, key("app_enable", n), entry.enabled ? "1" : "0");
        // Folding keeps each value on one line, so it cannot add keys of its own to the file.
        file.set(kSettingsSection, key("app", n), foldLineBreaks(entry.path));
        file.set(kSettingsSection, key("app_name", n), foldLineBreaks(entry.name));
    }
}

std::string SaveSettings(const std::filesystem::path& file, const Settings& settings) {
    auto document = ini::IniDocument::load(file);
    storeSettings(document, settings);
    return document.save(file);
}

std::string storeLanguageId(const std::filesystem::path& file, std::string_view id) {
    auto document = ini::IniDocument::load(file);
    document.set(kSettingsSection, "language", foldLineBreaks(std::string(id)));
    return document.save(file);
}

config::ApplicationTable defaultApplications(const texts::TextTables& texts) {
    config::ApplicationTable table;
    for (std::size_t n = 0; n < table.size(); ++n) {
        // Each entry gets its default profile name, an empty path and is switched off.
        table[n] = {texts::defaultProfileName(texts, static_cast<int>(n)), "", false};
    }
    return table;
}

}  // namespace tq58n::app
