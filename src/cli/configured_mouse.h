#pragma once
// The configuration logic as tq58nctl drives it: the mouse's configuration is loaded as the tray
// application loads it at connection, the verb edits it through the same operations as the main
// window, and pending debounced writes are flushed before the command ends.

#include <functional>

#include "cli/reporter.h"
#include "cli/session.h"
#include "config/configuration_sync.h"
#include "device/scheduler.h"
#include "texts/text_tables.h"

namespace tq58n::cli {

// Progress on the terminal; questions on standard input unless answered by --yes.
class CliUiHost final : public config::UiHost {
public:
    CliUiHost(const Reporter& reporter, bool assumeYes)
        : reporter_(reporter), assumeYes_(assumeYes) {}
    void showProgress(double fraction) override { reporter_.progress("Working", fraction); }
    void hideProgress() override { reporter_.endProgress(); }
    bool askYesNo(const std::string& text, const std::string& caption) override;

private:
    const Reporter& reporter_;
    bool assumeYes_;
};

struct ConfiguredMouse {
    ConfiguredMouse(Session& session, const Reporter& reporter, bool assumeYes,
                    texts::TextTables userTexts);

    Session& session;
    texts::TextTables texts;
    config::ModelStore model;
    CliUiHost ui;
    device::ManualScheduler scheduler;
    config::ConfigurationSync sync;
};

// Loads the configuration, runs body and flushes the writes it left pending. No mouse exits
// with status 3. A mouse whose firmware must be upgraded first fails, unless upgradeTooOld
// lets the firmware-too-old flow upgrade it (asking first unless assumeYes) and load it again.
int withConfiguration(const GlobalOptions& options, const Reporter& reporter,
                      const std::function<int(ConfiguredMouse&)>& body, bool assumeYes = false,
                      bool upgradeTooOld = false);

}  // namespace tq58n::cli
