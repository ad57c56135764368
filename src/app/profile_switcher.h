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

class ProfileSwitcher {
public:
    ProfileSwitcher(platform::ForegroundSource& foreground, config::ModelStore& model,
                    config::ConfigurationSync& sync)
        : foreground_(foreground), model_(model), sync_(sync) {}

    // The 100 ms timer's action: decides once per change of the foreground window.
    void OnForegroundTick();

private:
    platform::ForegroundSource& foreground_;
    config::ModelStore& model_;
    config::ConfigurationSync& sync_;
    std::uint64_t lastWindow_ = 0;
};

}  // namespace tq58n::app
