#include "app/profile_switcher.h"

namespace tq58n::app {
namespace {

bool endsWithFileName(const std::string& path, const std::string& name) {
    if (path.size() < name.size() ||
        path.compare(path.size() - name.size(), name.size(), name) != 0) {
        return false;
    }
    if (path.size() == name.size()) return true;
    const char before = path[path.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

}  // namespace

std::optional<int> matchingProfile(const config::ConfigurationModel& model,
                                   const std::string& executableName) {
    if (executableName.empty()) return std::nullopt;
    for (std::size_t n = 0; n < model.profiles.size(); ++n) {
        const auto& profile = model.profiles[n];
        if (profile.disabled || !profile.application.enabled) continue;
        if (endsWithFileName(profile.application.path, executableName)) return static_cast<int>(n);
    }
    return std::nullopt;
}

void ForegroundFollower::onForegroundWindow(const platform::ForegroundWindow& window,
                                            config::ModelStore& model,
                                            config::ConfigurationSync& sync) {
    if (window.window == lastWindow_) return;
    // Remembered also when the rest fails, so that one window is looked at once.
    lastWindow_ = window.window;
    if (window.window == 0) return;

    // The executable's file name; a path the source may give is cut after its last separator.
    std::string name = window.executableName;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos && slash > 0) {
        name = name.substr(slash + 1);
    }
    const auto chosen = model.read([&](const config::ConfigurationModel& shown) {
        auto n = matchingProfile(shown, name);
        return n && *n != shown.currentProfile ? n : std::nullopt;
    });
    if (!chosen) return;
    // As a click on the profile: the model changes and the mouse is told, also when no mouse is
    // there to take it (the next load then sets the profile from the mouse).
    sync.clickProfile(*chosen);
}

}  // namespace tq58n::app
