#pragma once
// set.ini of the user's data folder, as the tray application reads and writes it: backup takes
// the profiles' applications from it, restore and reset write them back.

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "config/model_store.h"

namespace tq58n::cli {

struct UserSettings {
    UserSettings();

    // The settings with application names as the desktop gives them.
    app::Settings load(const texts::TextTables& texts) const;
    // `loaded` with the model's application table, into the file (its folders created first).
    // An empty string on success, else one sentence.
    std::string save(const app::Settings& loaded, const config::ModelStore& model) const;

    std::filesystem::path folder;
    std::filesystem::path file;
};

}  // namespace tq58n::cli
