#pragma once
// The configuration logic as tq58nctl drives it: the mouse's configuration is loaded as the tray
// application loads it at connection, the verb edits it through the same operations as the main
// window, and pending debounced writes are flushed before the command ends. All of it runs on
// the mouse session's device thread.

#include <functional>

#include "cli/reporter.h"
#include "cli/session.h"
#include "config/configuration_sync.h"
#include "device/scheduler.h"
#include "texts/text_tables.h"

namespace tq58n::cli {

// The session's services as a verb's body uses them; valid while the body runs.
struct ConfiguredMouse {
    ConfiguredMouse(Session& session, app::OperationContext& context);

    Session& session;
    const texts::TextTables& texts;
    config::ModelStore& model;
    config::UiEvents& events;
    config::UiQuestions& ui;
    device::Scheduler& scheduler;
    config::ConfigurationSync& sync;
};

// Said when the load did not get an answer to every request.
inline constexpr const char* kConfigurationUnreadable =
    "The mouse's configuration could not be read: the mouse did not answer every request (busy "
    "or unplugged). Nothing was changed; try again.";

inline constexpr const char* kMouseWentAway = "The mouse went away before the command was done.";

// Loads the configuration, runs body and flushes the writes it left pending. No mouse exits
// with status 3; a load that lost answers fails before body runs. When an exchange of body or
// of its pending writes did not get through, the verb fails (status 1) instead of printing its
// result. A mouse whose firmware must be upgraded first fails, unless upgradeTooOld
// lets the firmware-too-old flow upgrade it (asking first unless assumeYes) and load it again.
// A body that changed what the mouse holds has a running tray application read it again.
int withConfiguration(const GlobalOptions& options, const Reporter& reporter,
                      const std::function<int(ConfiguredMouse&)>& body, bool assumeYes = false,
                      bool upgradeTooOld = false);

// What a settings edit reads from the mouse before it runs, instead of the whole load.
struct SettingsReads {
    bool status = false;  // current profile, DPI level and level mask (read status)
    bool counts = false;  // profile and DPI level counts (query counts)
    int profile = -1;     // this profile's state bytes and name (its record's first 32 bytes)
};

// Like withConfiguration, but the body's model holds only what `reads` names (and the identity
// discovery gave): the few exchanges an edit needs rather than the whole configuration.
int withSettings(const GlobalOptions& options, const Reporter& reporter, const SettingsReads& reads,
                 const std::function<int(ConfiguredMouse&)>& body);

}  // namespace tq58n::cli
