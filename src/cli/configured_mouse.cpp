#include "cli/configured_mouse.h"

#include <iostream>

#include "cli/firmware_upgrade.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "firmware/too_old_flow.h"

namespace tq58n::cli {

bool CliUiHost::askYesNo(const std::string& text, const std::string& caption) {
    if (assumeYes_) return true;
    std::cerr << caption << ": " << text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cerr << '\n';
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

ConfiguredMouse::ConfiguredMouse(Session& s, const Reporter& reporter, bool assumeYes,
                                 texts::TextTables userTexts)
    : session(s),
      texts(std::move(userTexts)),
      ui(reporter, assumeYes),
      sync({session.commands(), session.discovery(), session.connection(), model, ui, scheduler,
            session.link().sleeper(), texts}) {}

int withConfiguration(const GlobalOptions& options, const Reporter& reporter,
                      const std::function<int(ConfiguredMouse&)>& body, bool assumeYes,
                      bool upgradeTooOld) {
    return withBackend(options, reporter, [&](Session& session) {
        ConfiguredMouse mouse(session, reporter, assumeYes, userTexts(options.language));
        bool upgraded = false;
        std::optional<config::LoadOutcome> reloaded;
        if (upgradeTooOld) {
            mouse.sync.setFirmwareTooOldHandler([&] {
                upgraded = upgradeTooOldFirmware(
                    mouse, reporter, assumeYes, [&] { reloaded = mouse.sync.LoadConfiguration(); });
            });
        }
        config::LoadOutcome outcome = mouse.sync.LoadConfiguration();
        if (outcome == config::LoadOutcome::FirmwareTooOld && upgraded) {
            // The search the flow restarted finds the mouse with its new firmware.
            mouse.scheduler.advance(firmware::kSearchAfterUpgradeMs);
            if (reloaded) outcome = *reloaded;
        }
        switch (outcome) {
            case config::LoadOutcome::Loaded:
                break;
            case config::LoadOutcome::FirmwareTooOld:
                return reporter.fail(
                    kFailed, "The mouse's firmware (version " +
                                 std::to_string(session.connection().identity().firmwareVersion) +
                                 ") must be upgraded before the mouse can be configured: run "
                                 "'tq58nctl firmware upgrade'.");
            case config::LoadOutcome::NoMouse:
            case config::LoadOutcome::Skipped:
                return reporter.noMouse();
        }
        const int result = body(mouse);
        mouse.scheduler.runAll();
        return result;
    });
}

}  // namespace tq58n::cli
