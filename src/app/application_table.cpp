/*
 * Edits the application attached to each profile in the configuration model: switching it on or
 * off, choosing a new one, or replacing one's path and name. Each edit rejects an entry index
 * outside the profile count, changes the model through ModelStore::update under the kApplications
 * change, and then calls the caller's save action. Choosing runs two caller-supplied dialogs in
 * order: one picks a path, then one confirms a name first proposed by displayName.
 */
#include "app/application_table.h"

#include "config/config_layout.h"

namespace tq58n::app {
namespace {

bool validEntry(int entry) {
    return entry >= 0 && entry < config::layout::kProfileCount;
}

config::ProfileApplication& at(config::ConfigurationModel& model, int entry) {
    return model.profiles[static_cast<std::size_t>(entry)].application;
}

// The chosen path and its confirmed name, or nothing when either dialog was cancelled.
std::optional<std::pair<std::string, std::string>> chooseAndName(const ChooseApplication& choose,
                                                                 const AskName& askName,
                                                                 const NameOf& displayName) {
    auto path = choose();
    // An empty path counts as a cancel, so the name dialog is never shown for it.
    if (!path || path->empty()) return std::nullopt;
    auto name = askName(displayName(*path));
    if (!name) return std::nullopt;
    return std::pair{std::move(*path), std::move(*name)};
}

}  // namespace

void toggleApplication(config::ModelStore& model, int entry, const SaveSettingsAction& save) {
    if (!validEntry(entry)) return;
    const bool changed =
        model.update(config::model_change::kApplications, [&](config::ConfigurationModel& m) {
            auto& application = at(m, entry);
            // An entry without a path cannot be toggled; returning false leaves update reporting
            // no change, so save is skipped.
            if (application.path.empty()) return false;
            application.enabled = !application.enabled;
            return true;
        });
    if (changed) save();
}

void addApplication(config::ModelStore& model, int entry, const ChooseApplication& choose,
                    const AskName& askName, const NameOf& displayName,
                    const SaveSettingsAction& save) {
    if (!validEntry(entry)) return;
    if (const auto chosen = chooseAndName(choose, askName, displayName)) {
        model.update(config::model_change::kApplications, [&](config::ConfigurationModel& m) {
            // The new entry gets the confirmed name and the chosen path, and starts enabled.
            at(m, entry) = {chosen->second, chosen->first, true};
        });
    }
    // Save runs here even when a dialog was cancelled, whereas replaceApplication returns before
    // saving.
    save();
}

void replaceApplication(config::ModelStore& model, int entry, const ChooseApplication& choose,
                        const AskName& askName, const NameOf& displayName,
                        const SaveSettingsAction& save) {
    if (!validEntry(entry)) return;
    const auto chosen = chooseAndName(choose, askName, displayName);
    if (!chosen) return;
    // Only the name and path change; the entry keeps its enabled flag.
    model.update(config::model_change::kApplications, [&](config::ConfigurationModel& m) {
        auto& application = at(m, entry);
        application.name = chosen->second;
        application.path = chosen->first;
    });
    save();
}

}  // namespace tq58n::app
