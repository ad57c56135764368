#include "cli/configured_mouse.h"

#include "cli/firmware_upgrade.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "config/config_image.h"
#include "firmware/too_old_flow.h"
#include "texts/utf16.h"

namespace tq58n::cli {

ConfiguredMouse::ConfiguredMouse(Session& s, app::OperationContext& context)
    : session(s),
      texts(context.texts),
      model(context.model),
      events(context.events),
      ui(context.questions),
      scheduler(context.scheduler),
      sync(context.sync) {}

namespace {

constexpr int kOldestConfigurableFirmware = 25;

int tooOld(const Reporter& reporter, int firmwareVersion) {
    return reporter.fail(kFailed, "The mouse's firmware (version " +
                                      std::to_string(firmwareVersion) +
                                      ") must be upgraded before the mouse can be configured: run "
                                      "'tq58nctl firmware upgrade'.");
}

// Runs the edit on the loaded model and flushes the writes it left pending. A body that changed
// what the mouse holds has a running tray application read it again.
int runEdit(Session& session, const Reporter& reporter,
            const std::function<int(ConfiguredMouse&)>& body) {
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
}

// The parts of the configuration an edit needs, into the model, as the load decodes them.
void readSettings(app::OperationContext& context, const SettingsReads& reads) {
    using namespace config;
    std::optional<device::Status> status;
    std::optional<device::Counts> counts;
    if (reads.status) status = context.commands.readStatus().value;
    if (reads.counts) counts = context.commands.queryCounts().value;
    std::array<std::uint8_t, layout::record::kName + layout::record::kNameBytes> record{};
    const bool withProfile = reads.profile >= 0 && reads.profile < layout::kProfileCount;
    // A failed read leaves zeros, which decode like the mouse's own lost answers.
    if (withProfile)
        (void)context.commands.ReadBlock(layout::profileAddress(reads.profile), record);
    context.model.update(
        model_change::kIdentity | model_change::kCurrent | model_change::kProfiles,
        [&](ConfigurationModel& model) {
            if (status) {
                model.currentDpiLevel = status->dpiState & 7;
                model.dpiLevelMask = status->dpiState >> 3;
                model.currentProfile = status->profile;
            }
            if (counts) {
                model.profileCount = std::min(counts->profiles, layout::kProfileCount);
                model.dpiLevelCount = std::min(counts->dpiLevels, layout::kDpiLevelCount);
            }
            if (!withProfile) return;
            Profile& profile = model.profiles[static_cast<std::size_t>(reads.profile)];
            profile.disabled = profileDisabled(record);
            profile.name = texts::utf8FromUtf16Le(
                std::span(record).subspan(layout::record::kName, layout::record::kNameBytes));
            if (profile.name.empty()) {
                profile.name = texts::defaultProfileName(context.texts, reads.profile);
            }
        });
}

// Why no mouse was found (its boot loader, closed nodes), told from the session's device thread,
// where the search ran.
int noMouseFound(const GlobalOptions& options, const Reporter& reporter, Session& session) {
    int result = kNoMouse;
    if (!session.run([&] { result = reportNoMouse(options, reporter, session); }))
        return reporter.noMouse();
    return result;
}

}  // namespace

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
                return tooOld(reporter, session.mouse().identity().firmwareVersion);
            case config::LoadOutcome::NoMouse:
            case config::LoadOutcome::Skipped:
                return noMouseFound(options, reporter, session);
        }
        // A load that lost answers left zeros where the mouse's values belong: nothing is
        // shown or changed on top of them.
        if (!session.mouse().model().read([](const auto& m) { return m.loadComplete; })) {
            return reporter.fail(kFailed, kConfigurationUnreadable);
        }
        return runEdit(session, reporter, body);
    });
}

int withSettings(const GlobalOptions& options, const Reporter& reporter, const SettingsReads& reads,
                 const std::function<int(ConfiguredMouse&)>& body) {
    return withOpenSession(options, reporter, [&](Session& session) {
        bool found = false;
        int firmwareVersion = 0;
        session.run([&](app::OperationContext& context) {
            found = session.connect();
            firmwareVersion = context.connection.identity().firmwareVersion;
            if (!found || firmwareVersion < kOldestConfigurableFirmware) return;
            readSettings(context, reads);
        });
        if (!found) return noMouseFound(options, reporter, session);
        if (firmwareVersion < kOldestConfigurableFirmware) return tooOld(reporter, firmwareVersion);
        // Settings read from lost answers are zeros, not the mouse's.
        if (!session.frontEnd().takeFailure().empty()) {
            return reporter.fail(kFailed, kConfigurationUnreadable);
        }
        return runEdit(session, reporter, body);
    });
}

}  // namespace tq58n::cli
