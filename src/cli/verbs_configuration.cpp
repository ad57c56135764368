// show, profile, dpi, rate, lift, angle-snap, calibration: the main window's settings.

#include <memory>

#include "cli/configuration_view.h"
#include "cli/configured_mouse.h"
#include "cli/parse.h"
#include "cli/verbs.h"

namespace tq58n::cli {
namespace {

using config::ConfigurationModel;

// The device path and identity of the session's open connection, for show's output.
MouseDescription describe(Session& session) {
    return {session.connection().devicePath(), session.connection().identity()};
}

// Ends an edit verb: the new state as text or JSON.
int done(const Reporter& reporter, const std::string& sentence,
         const nlohmann::ordered_json& document) {
    if (reporter.json()) {
        reporter.document(document);
    } else {
        reporter.text(sentence + "\n");
    }
    return kSuccess;
}

// The profile's name with its index, in the form name (2).
std::string profileLabel(const ConfigurationModel& model, int profile) {
    return model.profiles[static_cast<std::size_t>(profile)].name + " (" + std::to_string(profile) +
           ")";
}

// A mouse whose firmware is too old to configure is offered the upgrade first, as the tray
// application does at connection.
int runShow(bool yes, const GlobalOptions& options, const Reporter& reporter) {
    // --yes and the extra true go to withConfiguration. show is the only verb of this file that
    // opens the mouse this way rather than through withSettings.
    return withConfiguration(
        options, reporter,
        [&](ConfiguredMouse& mouse) {
            const auto model = mouse.model.snapshot();
            const auto description = describe(mouse.session);
            if (reporter.json()) {
                reporter.document(configurationJson(model, description, mouse.texts));
            } else {
                reporter.text(configurationText(model, description, mouse.texts));
            }
            return static_cast<int>(kSuccess);
        },
        yes, true);
}

// A profile or DPI level index: a usage error outside what the memory has room for, a failure
// at or above what this mouse offers.
struct IndexKind {
    const char* argument;
    // How many the memory layout has room for; parsed indexes run 0 to limit - 1.
    int limit;
    const char* plural;
};
// Profile indexes are bounded by the layout's profile count and DPI levels by its level count. The
// mouse's own counts come from the snapshot.
constexpr IndexKind kProfileIndex{"PROFILE", config::layout::kProfileCount, "profiles"};
constexpr IndexKind kLevelIndex{"LEVEL", config::layout::kDpiLevelCount, "DPI levels"};

// Returns the index, or nullopt with the reporter's status left in failure, which the caller
// returns. A word that is no number, or one at or past limit, is a usage error. An index the mouse
// does not offer, such as LEVEL 3 on a mouse offering 2 levels, fails with "The mouse offers 2 DPI
// levels."
std::optional<int> offeredIndex(const std::string& text, const IndexKind& kind, int offered,
                                const Reporter& reporter, int& failure) {
    const auto index = parseNumber(text, 0, kind.limit - 1);
    if (!index) {
        failure =
            reporter.fail(kUsage, std::string(kind.argument) + " must be a number from 0 to " +
                                      std::to_string(kind.limit - 1) + ".");
        return std::nullopt;
    }
    if (*index >= offered) {
        failure = reporter.fail(
            kFailed, "The mouse offers " + std::to_string(offered) + " " + kind.plural + ".");
        return std::nullopt;
    }
    return static_cast<int>(*index);
}

struct ProfileArgs {
    std::string action;
    std::string profile;
};

int runProfile(const ProfileArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const auto wanted = parseNumber(args.profile, 0, kProfileIndex.limit - 1);
    // Only select reads the status, and the counts are always read for offeredIndex's check. The
    // profile's own record is read when the argument parses; otherwise it is -1, and offeredIndex
    // then reports the usage error.
    const SettingsReads reads{.status = args.action == "select",
                              .counts = true,
                              .profile = wanted ? static_cast<int>(*wanted) : -1};
    return withSettings(options, reporter, reads, [&](ConfiguredMouse& mouse) {
        int failure = kSuccess;
        const auto before = mouse.model.snapshot();
        const auto profile =
            offeredIndex(args.profile, kProfileIndex, before.profileCount, reporter, failure);
        if (!profile) return failure;
        const auto& record = before.profiles[static_cast<std::size_t>(*profile)];
        if (args.action == "select") {
            mouse.sync.clickProfile(*profile);
            return done(reporter, profileLabel(before, *profile) + " is the current profile.",
                        {{"current_profile", *profile}});
        }
        const bool enable = args.action == "enable";
        // Toggles only when the profile is in the other state. Enable on a disabled profile
        // (disabled true, enable true) flips it; enable on an enabled one leaves it, so repeating
        // the verb changes nothing.
        if (record.disabled == enable) mouse.sync.toggleProfileEnabled(*profile);
        return done(reporter,
                    profileLabel(before, *profile) + (enable ? " is enabled." : " is disabled."),
                    {{"profile", *profile}, {"enabled", enable}});
    });
}

struct DpiArgs {
    std::string action;
    std::string level;
    std::string x;
    std::string y;
};

int runDpi(const DpiArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    // Status and counts are read for every dpi action; the level is checked against the mouse's
    // dpiLevelCount.
    const SettingsReads reads{.status = true, .counts = true};
    return withSettings(options, reporter, reads, [&](ConfiguredMouse& mouse) {
        int failure = kSuccess;
        const auto before = mouse.model.snapshot();
        const auto level =
            offeredIndex(args.level, kLevelIndex, before.dpiLevelCount, reporter, failure);
        if (!level) return failure;
        if (args.action == "select") {
            mouse.sync.clickDpiLevel(*level);
            return done(reporter, "DPI level " + std::to_string(*level) + " is current.",
                        {{"current_level", *level}});
        }
        if (args.action == "toggle") {
            mouse.sync.toggleDpiLevelMask(*level);
            // The mask is read back after the toggle; level 2 with a mask of 5 (binary 101) is
            // marked.
            const int mask = mouse.model.read([](const auto& m) { return m.dpiLevelMask; });
            const bool on = ((mask >> *level) & 1) != 0;
            return done(
                reporter,
                "DPI level " + std::to_string(*level) + " is " + (on ? "marked." : "unmarked."),
                {{"level", *level}, {"marked", on}, {"mask", mask}});
        }
        // The largest value accepted is the mouse's step count, capped at 255, converted to DPI.
        const int maxDpi =
            config::stepToDpi(std::min(mouse.session.connection().identity().dpiStepCount, 255));
        // Turns a DPI value into a step count. With 50 DPI per step, as the message says, 800
        // gives step 16 and 825 is refused as no multiple.
        auto step = [&](const std::string& text) -> std::optional<int> {
            const auto dpi = parseNumber(text, config::kDpiPerStep, maxDpi);
            if (!dpi || *dpi % config::kDpiPerStep != 0) return std::nullopt;
            return static_cast<int>(*dpi / config::kDpiPerStep);
        };
        const auto x = step(args.x);
        // An empty Y takes X's step, so dpi set 0 800 sets 800 x 800.
        const auto y = args.y.empty() ? x : step(args.y);
        if (!x || !y) {
            return reporter.fail(kUsage, "Resolutions must be multiples of 50 from 50 to " +
                                             std::to_string(maxDpi) + " DPI.");
        }
        // Two different values need the axes apart, as the main window's X-Y switch does.
        mouse.sync.setXyIndependent(*x != *y);
        // Both axes are dragged after setXyIndependent, so the switch is already in place when the
        // values arrive.
        mouse.sync.dragDpi(*level, config::Axis::X, *x);
        mouse.sync.dragDpi(*level, config::Axis::Y, *y);
        const int xDpi = config::stepToDpi(*x);
        const int yDpi = config::stepToDpi(*y);
        return done(reporter,
                    "DPI level " + std::to_string(*level) + " is " + std::to_string(xDpi) + " x " +
                        std::to_string(yDpi) + " DPI.",
                    {{"level", *level}, {"x", xDpi}, {"y", yDpi}});
    });
}

int runRate(const std::string& hz, const GlobalOptions& options, const Reporter& reporter) {
    int interval = -1;
    // Finds the interval whose rate, as decimal text, equals the argument exactly; 1000.0 or 0500
    // matches none.
    for (int candidate = 0; candidate < 8; ++candidate) {
        if (std::to_string(config::reportRateHz(candidate)) == hz) interval = candidate;
    }
    if (interval < 0) {
        return reporter.fail(kUsage, "HZ must be 1000, 500, 333, 250, 200, 166, 142 or 125.");
    }
    return withSettings(options, reporter, {}, [&](ConfiguredMouse& mouse) {
        // dragReportRate takes 7 - interval: interval 0 goes in as 7, and interval 7 as 0.
        mouse.sync.dragReportRate(7 - interval);
        return done(
            reporter, "Report rate is " + hz + " Hz.",
            {{"report_rate_hz", config::reportRateHz(interval)}, {"report_interval", interval}});
    });
}

int runLift(const std::string& text, const GlobalOptions& options, const Reporter& reporter) {
    // Parsed before the mouse is opened: 0 to 7, anything else a usage error.
    const auto distance = parseNumber(text, 0, 7);
    if (!distance) return reporter.fail(kUsage, "The lift-off distance is a number from 0 to 7.");
    return withSettings(options, reporter, {}, [&](ConfiguredMouse& mouse) {
        mouse.sync.dragLift(static_cast<int>(*distance));
        return done(reporter, "Lift-off distance is " + text + ".",
                    {{"lift_off_distance", *distance}});
    });
}

int runAngleSnap(const std::string& state, const GlobalOptions& options, const Reporter& reporter) {
    if (state != "on" && state != "off") return reporter.fail(kUsage, "Say on or off.");
    const bool on = state == "on";
    return withSettings(options, reporter, {}, [&](ConfiguredMouse& mouse) {
        // Only feature variants 2 and 3 have the switch. The check needs the connection, so it
        // runs after the mouse is opened.
        const int variant = mouse.session.connection().identity().featureVariant;
        if (variant != 2 && variant != 3) {
            return reporter.fail(kFailed, "This mouse has no angle snapping.");
        }
        // The switch's write reads the option byte and changes only its bit, so the state
        // before need not be read: the switch is set to the other state and flipped.
        mouse.model.update(config::model_change::kOptions,
                           [&](ConfigurationModel& model) { model.angleSnapping = !on; });
        mouse.sync.toggleAngleSnapping();
        return done(reporter, std::string("Angle snapping is ") + state + ".",
                    {{"angle_snapping", on}});
    });
}

struct CalibrationArgs {
    std::string action;
    std::string value;
};

int runCalibration(const CalibrationArgs& args, const GlobalOptions& options,
                   const Reporter& reporter) {
    // Empty for get. set parses its value before the mouse is opened, so a bad number fails with
    // kUsage without opening it.
    std::optional<std::int64_t> value;
    if (args.action == "set") {
        value = parseNumber(args.value, 0, 0xFFFF);
        if (!value) return reporter.fail(kUsage, "VALUE must be a number from 0 to 65535.");
    }
    return withSettings(options, reporter, {}, [&](ConfiguredMouse& mouse) {
        if (!value) {
            // Without a value, the verb reads back the stored calibration.
            const int stored = mouse.sync.readLiftCalibration();
            return done(reporter, "Lift calibration is " + std::to_string(stored) + ".",
                        {{"lift_calibration", stored}});
        }
        const auto wanted = static_cast<std::uint16_t>(*value);
        // The manual adjustment, confirmed at once: try the value, then store it.
        mouse.sync.manualAdjustLift([wanted](std::uint16_t, const auto& tryValue) {
            tryValue(wanted);
            return std::optional<std::uint16_t>(wanted);
        });
        return done(reporter, "Lift calibration is " + std::to_string(wanted) + ".",
                    {{"lift_calibration", wanted}});
    });
}

// Hooks a verb up: the callback fires only when this subcommand is named, and leaves in selected
// an action that calls run with the parsed arguments. args is a shared_ptr copied into both
// lambdas, so the storage CLI11 wrote into lives as long as the action.
template <typename Args>
void select(CLI::App* command, Action& selected, std::shared_ptr<Args> args,
            int (*run)(const Args&, const GlobalOptions&, const Reporter&)) {
    command->callback([&selected, args, run] {
        selected = [args, run](const GlobalOptions& options, const Reporter& reporter) {
            return run(*args, options, reporter);
        };
    });
}

// select with Args fixed to std::string, for the verbs whose only argument is one word.
void selectWord(CLI::App* command, Action& selected, std::shared_ptr<std::string> word,
                int (*run)(const std::string&, const GlobalOptions&, const Reporter&)) {
    select<std::string>(command, selected, std::move(word), run);
}

}  // namespace

void addConfigurationVerbs(CLI::App& app, Action& selected) {
    auto* show = app.add_subcommand("show", "The whole configuration of the mouse");
    // Bound to --yes and read when the action runs, after parsing.
    auto showYes = std::make_shared<bool>(false);
    show->add_flag("--yes", *showYes, "Upgrade firmware that is too old without asking first");
    show->callback([&selected, showYes] {
        selected = [showYes](const GlobalOptions& options, const Reporter& reporter) {
            return runShow(*showYes, options, reporter);
        };
    });

    auto* profile = app.add_subcommand("profile", "Select, enable or disable a profile");
    profile->require_subcommand(1);
    // One argument object per sub-verb, each with its action name preset, so profile select 2 and
    // profile enable 2 never share state.
    for (const auto& [name, help] :
         {std::pair{"select", "Make a profile the current one"},
          std::pair{"enable", "Enable a profile"}, std::pair{"disable", "Disable a profile"}}) {
        auto args = std::make_shared<ProfileArgs>();
        args->action = name;
        auto* command = profile->add_subcommand(name, help);
        command->add_option("PROFILE", args->profile, "Profile 0-4")->required();
        select<ProfileArgs>(command, selected, args, runProfile);
    }

    auto* dpi = app.add_subcommand("dpi", "DPI levels");
    dpi->require_subcommand(1);
    {
        // set gets its own object. Y is optional and stays empty when left out, which runDpi reads
        // as equal to X.
        auto args = std::make_shared<DpiArgs>();
        args->action = "set";
        auto* set = dpi->add_subcommand("set", "Set a level's resolution (Y defaults to X)");
        set->add_option("LEVEL", args->level, "Level 0-3")->required();
        set->add_option("X", args->x, "X resolution in DPI, a multiple of 50")->required();
        set->add_option("Y", args->y, "Y resolution in DPI, a multiple of 50");
        select<DpiArgs>(set, selected, args, runDpi);
    }
    for (const auto& [name, help] :
         {std::pair{"select", "Make a level the current one"},
          std::pair{"toggle", "Flip the level's mark in the DPI level mask"}}) {
        auto args = std::make_shared<DpiArgs>();
        args->action = name;
        auto* command = dpi->add_subcommand(name, help);
        command->add_option("LEVEL", args->level, "Level 0-3")->required();
        select<DpiArgs>(command, selected, args, runDpi);
    }

    // rate, lift and angle-snap each take one word, kept in a shared string that selectWord hands
    // to its run function.
    auto rate = std::make_shared<std::string>();
    auto* rateCommand = app.add_subcommand("rate", "Report rate");
    rateCommand->add_option("HZ", *rate, "1000, 500, 333, 250, 200, 166, 142 or 125")->required();
    selectWord(rateCommand, selected, rate, runRate);

    auto lift = std::make_shared<std::string>();
    auto* liftCommand = app.add_subcommand("lift", "Lift-off distance");
    liftCommand->add_option("N", *lift, "0-7")->required();
    selectWord(liftCommand, selected, lift, runLift);

    auto snap = std::make_shared<std::string>();
    auto* snapCommand = app.add_subcommand("angle-snap", "Angle snapping");
    snapCommand->add_option("STATE", *snap, "on or off")->required();
    selectWord(snapCommand, selected, snap, runAngleSnap);

    auto* calibration = app.add_subcommand("calibration", "Lift-off calibration value");
    calibration->require_subcommand(1);
    {
        auto args = std::make_shared<CalibrationArgs>();
        // get has no VALUE option, so value stays empty and runCalibration takes the read branch.
        args->action = "get";
        select<CalibrationArgs>(calibration->add_subcommand("get", "The stored value"), selected,
                                args, runCalibration);
        auto setArgs = std::make_shared<CalibrationArgs>();
        setArgs->action = "set";
        auto* set = calibration->add_subcommand("set", "Try a value on the mouse and store it");
        set->add_option("VALUE", setArgs->value, "0-65535")->required();
        select<CalibrationArgs>(set, selected, setArgs, runCalibration);
    }
}

}  // namespace tq58n::cli
