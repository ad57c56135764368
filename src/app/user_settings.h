#pragma once
// set.ini of the user's data folder, as the tray application reads and writes it: backup takes
// the profiles' applications from it, restore and reset write them back.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "config/model_store.h"

namespace tq58n::app {

struct UserSettings {
    UserSettings();

    // The settings with application names as the desktop gives them.
    Settings load(const texts::TextTables& texts) const;
    // `loaded` with the model's application table, into the file (its folders created first).
    // An empty string on success, else one sentence.
    std::string save(const Settings& loaded, const config::ModelStore& model) const;

    std::filesystem::path folder;
    std::filesystem::path file;
};

// The application table written back to set.ini when the configuration flow saves the settings
// (after a restore or a reset); the file's other keys keep what it held before.
class SettingsWriteBack {
public:
    SettingsWriteBack(const texts::TextTables& texts, const config::ModelStore& model)
        : loaded_(settings_.load(texts)), model_(model) {}

    std::function<void()> handler() {
        return [this] { error_ = settings_.save(loaded_, model_); };
    }
    // Empty when the settings were saved (or never had to be), else the sentence for the user
    // about the mouse that was `done` ("reset", "restored").
    std::string failure(std::string_view done) const;

private:
    const UserSettings settings_;
    const Settings loaded_;
    const config::ModelStore& model_;
    std::string error_;
};

}  // namespace tq58n::app
