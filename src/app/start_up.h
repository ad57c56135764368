#pragma once
// One start of the tray application ends in one of three ways: it becomes the running instance,
// it asks the running instance to come to the front and ends, or it asks the running instance to
// quit and ends.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/instance_channel.h"

namespace tq58n::app {

struct Arguments {
    bool close = false;
    bool hide = false;
    std::optional<std::string> languageId;  // the text after "/langid=", unchecked
};

// Every argument (the program's own path included) is compared lower-cased, so "/LANGID=1041"
// counts too. The Windows forms "/close", "/hide", "/langid=N" and the Linux forms "--close",
// "--hide", "--langid=N" are accepted; anything else is ignored.
Arguments parseArguments(const std::vector<std::string>& arguments);

enum class StartOutcome {
    Running,         // this process is the running instance
    SentClose,       // "/close": asked a running instance (if any) to quit; ends without a window
    SecondInstance,  // another instance runs; it was asked to come to the front unless "/hide"
};

struct StartDecision {
    StartOutcome outcome = StartOutcome::Running;
    int languageId = 1033;  // read after "/langid=" was stored, so it applies to this start
    bool hiddenStart = false;
    std::string settingsError;  // "/langid=" could not be stored
};

// Start-up up to the single-instance test: stores "/langid=", handles "/close", reads the
// language id from set.ini and claims the instance channel.
StartDecision decideStart(const std::vector<std::string>& arguments,
                          const std::filesystem::path& settingsFile,
                          platform::InstanceChannel& channel);

}  // namespace tq58n::app
