#pragma once
// The user's changes to the application table (the main window offers them for the second to
// fifth profile): switching an entry on or off, adding an application and replacing one. Each
// change is saved at once through `save`.

#include <functional>
#include <optional>
#include <string>

#include "config/model_store.h"

namespace tq58n::app {

// The file dialog: the chosen executable, or nothing when cancelled.
using ChooseApplication = std::function<std::optional<std::string>()>;
// The name dialog, opened with a proposed name: the confirmed name, or nothing when cancelled.
using AskName = std::function<std::optional<std::string>(const std::string& proposed)>;
using SaveSettingsAction = std::function<void()>;
using NameOf = std::function<std::string(const std::string& path)>;

// Flips the entry's flag when it has an application, and saves.
void toggleApplication(config::ModelStore& model, int entry, const SaveSettingsAction& save);

// For an entry without an application: choose, name (proposing the application's display name)
// and switch it on. The settings are saved whatever the user did.
void addApplication(config::ModelStore& model, int entry, const ChooseApplication& choose,
                    const AskName& askName, const NameOf& displayName,
                    const SaveSettingsAction& save);

// Another application for the entry; its flag stays as it was. Saved when confirmed.
void replaceApplication(config::ModelStore& model, int entry, const ChooseApplication& choose,
                        const AskName& askName, const NameOf& displayName,
                        const SaveSettingsAction& save);

}  // namespace tq58n::app
