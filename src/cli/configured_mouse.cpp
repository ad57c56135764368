#include "cli/configured_mouse.h"

#include <iostream>

#include "cli/verbs.h"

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

ConfiguredMouse::ConfiguredMouse(Session& s, const Reporter& reporter, bool assumeYes)
    : session(s),
      ui(reporter, assumeYes),
      sync({session.commands(), session.discovery(), session.connection(), model, ui, scheduler,
            session.link().sleeper(), texts}) {}

int withConfiguration(const GlobalOptions& options, const Reporter& reporter,
                      const std::function<int(ConfiguredMouse&)>& body, bool assumeYes) {
    return withBackend(options, reporter, [&](Session& session) {
        ConfiguredMouse mouse(session, reporter, assumeYes);
        switch (mouse.sync.LoadConfiguration()) {
            case config::LoadOutcome::Loaded:
                break;
            case config::LoadOutcome::FirmwareTooOld:
                return reporter.fail(
                    kFailed, "The mouse's firmware (version " +
                                 std::to_string(session.connection().identity().firmwareVersion) +
                                 ") must be upgraded before the mouse can be configured.");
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
