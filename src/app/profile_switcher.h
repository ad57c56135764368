#pragma once
// Per-application profile switching: when a new window comes to the foreground and its
// executable matches an enabled application entry of an enabled profile, that profile becomes
// the mouse's active one. There is no return to a default profile.

#include <cstdint>
#include <optional>
#include <string>

#include "config/configuration_sync.h"
#include "platform/foreground_source.h"

namespace tq58n::app {

// The profile whose entry matches an executable's file name: the lowest n whose profile is
// enabled in the mouse, whose entry is enabled and whose path ends in that file name. Case
// counts, and the name must be the path's whole last component ("a.exe" does not match a path
// ending in "Alpha.exe").
std::optional<int> matchingProfile(const config::ConfigurationModel& model,
                                   const std::string& executableName);

// Decides once per change of the foreground window; the windows come from wherever the host
// watches the foreground (a timer, or the source's events).
class ForegroundFollower {
public:
    void onForegroundWindow(const platform::ForegroundWindow& window, config::ModelStore& model,
                            config::ConfigurationSync& sync);

private:
    std::uint64_t lastWindow_ = 0;
};

class ProfileSwitcher {
public:
    ProfileSwitcher(platform::ForegroundSource& foreground, config::ModelStore& model,
                    config::ConfigurationSync& sync)
        : foreground_(foreground), model_(model), sync_(sync) {}

    // The 100 ms timer's action.
    void OnForegroundTick() { follower_.onForegroundWindow(foreground_.current(), model_, sync_); }

private:
    platform::ForegroundSource& foreground_;
    config::ModelStore& model_;
    config::ConfigurationSync& sync_;
    ForegroundFollower follower_;
};

}  // namespace tq58n::app
