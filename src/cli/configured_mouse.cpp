#include "cli/configured_mouse.h"

#include "cli/firmware_upgrade.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "firmware/too_old_flow.h"

namespace tq58n::cli {

ConfiguredMouse::ConfiguredMouse(Session& s, app::OperationContext& context)
    : session(s),
      texts(context.texts),
      model(context.model),
      events(context.events),
      ui(context.questions),
      scheduler(context.scheduler),
      sync(context.sync) {}

int withConfiguration(const GlobalOptions& options, const Reporter& reporter,
                      const std::function<int(ConfiguredMouse&)>& body, bool assumeYes,
                      bool upgradeTooOld) {
    return withOpenSession(options, reporter, [&](Session& session) {
        session.frontEnd().setAssumeYes(assumeYes);
        bool upgraded = false;
        std::optional<config::LoadOutcome> reloaded;
        config::LoadOutcome outcome = config::LoadOutcome::NoMouse;
        session.run([&](app::OperationContext& context) {
            // tq58nctl offers the upgrade only where the verb allows it, and asks first. The
            // context is the session's own and outlives this operation; the search the flow
            // restarts runs as a later one.
            context.sync.setFirmwareTooOldHandler(
                [&session, &context, &reporter, &upgraded, &reloaded, upgradeTooOld] {
                    if (!upgradeTooOld) return;
                    ConfiguredMouse mouse(session, context);
                    upgraded = upgradeTooOldFirmware(mouse, reporter, [&context, &reloaded] {
                        reloaded = context.sync.LoadConfiguration();
                    });
                });
            outcome = context.sync.LoadConfiguration();
        });
        if (outcome == config::LoadOutcome::FirmwareTooOld && upgraded) {
            // The search the flow restarted finds the mouse with its new firmware.
            session.scheduler().advance(firmware::kSearchAfterUpgradeMs);
            session.mouse().waitIdle();
            if (reloaded) outcome = *reloaded;
        }
        switch (outcome) {
            case config::LoadOutcome::Loaded:
                break;
            case config::LoadOutcome::FirmwareTooOld:
                return reporter.fail(
                    kFailed, "The mouse's firmware (version " +
                                 std::to_string(session.mouse().identity().firmwareVersion) +
                                 ") must be upgraded before the mouse can be configured: run "
                                 "'tq58nctl firmware upgrade'.");
            case config::LoadOutcome::NoMouse:
            case config::LoadOutcome::Skipped:
                return reporter.noMouse();
        }
        // A load that lost answers left zeros where the mouse's values belong: nothing is
        // shown or changed on top of them.
        if (!session.mouse().model().read([](const auto& m) { return m.loadComplete; })) {
            return reporter.fail(kFailed, kConfigurationUnreadable);
        }
        (void)session.frontEnd().takeChanges();
        (void)session.frontEnd().takeFailure();
        // The verb's text waits until its writes, the debounced ones too, are known to be done.
        reporter.holdResults();
        int result = kFailed;
        session.run([&](app::OperationContext& context) {
            ConfiguredMouse mouse(session, context);
            result = body(mouse);
        });
        // The debounced writes run on the device thread, in the order of their timers.
        session.scheduler().runAll();
        session.mouse().waitIdle();
        if ((session.frontEnd().takeChanges() & config::model_change::kInMouse) != 0) {
            session.noteMouseChanged();
        }
        std::string failure = session.frontEnd().takeFailure();
        // A reload at the end of the verb (restore, reset) that no longer found the mouse.
        if (failure.empty() && session.mouse().devicePath().empty()) failure = kMouseWentAway;
        if (result == kSuccess && !failure.empty()) {
            reporter.dropResults();
            return reporter.fail(kFailed, failure);
        }
        reporter.releaseResults();
        return result;
    });
}

}  // namespace tq58n::cli
