/*
 * Adds the "virtual" group, whose init and press subcommands create and drive virtual mouse state
 * files. As with the other verbs, each subcommand's options fill a shared argument struct, and its
 * callback stores a closure in selected that ignores the global options. runInit turns the
 * optional numbers into a VirtualMouseConfig, takes the state file's lock, refuses to overwrite
 * without --force and saves a new mouse. runPress opens a virtual session on the state file,
 * presses the button, saves, and lists the notification reports that the press produced.
 */
#include <memory>

#include "cli/hex.h"
#include "cli/parse.h"
#include "cli/verbs.h"
#include "emulator/state_file.h"
#include "platform/file_lock.h"

namespace tq58n::cli {

namespace {

// An empty string means the option was not given, so the matching VirtualMouseConfig field keeps
// its default.
struct InitArgs {
    std::string path;
    std::string firmware, variant, memoryKib, dpiSteps, profiles, levels;
    bool force = false;
};

struct PressArgs {
    std::string path;
    std::string button;
};

// Parses an optional option value into target; false (after reporting) when it is invalid.
bool takeNumber(const std::string& text, const char* name, std::int64_t min, std::int64_t max,
                int& target, const Reporter& reporter) {
    // Absent option: the target keeps its current value and the caller carries on.
    if (text.empty()) return true;
    const auto value = parseNumber(text, min, max);
    if (!value) {
        reporter.fail(kUsage, std::string(name) + " must be a number from " + std::to_string(min) +
                                  " to " + std::to_string(max) + ".");
        return false;
    }
    // Every caller here passes a max of 255 or less, so the value fits in an int.
    target = static_cast<int>(*value);
    return true;
}

int runInit(const InitArgs& args, const Reporter& reporter) {
    emulator::VirtualMouseConfig config;
    // The || chain stops at the first invalid option. takeNumber has already reported it, so only
    // the exit code is returned here.
    if (!takeNumber(args.firmware, "--firmware", 0, 255, config.firmwareVersion, reporter) ||
        !takeNumber(args.variant, "--variant", 0, 255, config.featureVariant, reporter) ||
        !takeNumber(args.dpiSteps, "--dpi-steps", 1, 255, config.dpiStepCount, reporter) ||
        !takeNumber(args.profiles, "--profiles", 0, 255, config.profileCount, reporter) ||
        !takeNumber(args.levels, "--levels", 0, 255, config.dpiLevelCount, reporter) ||
        !takeNumber(args.memoryKib, "--memory-kib", 8, 64, config.memoryKib, reporter)) {
        return kUsage;
    }
    const int kib = config.memoryKib;
    // The range check above admits values such as 12; this narrows the size to the four listed
    // ones. It also applies to the default when --memory-kib is absent.
    if (kib != 8 && kib != 16 && kib != 32 && kib != 64) {
        return reporter.fail(kUsage, "--memory-kib must be 8, 16, 32 or 64.");
    }
    // A process serving this STATE holds its lock, and would write its own mouse over the new
    // file when it ends: wait for it.
    const platform::FileLockResult lock =
        platform::lockFile(args.path + ".lock", lockWaitFor("'" + args.path + "'"), true);
    if (!lock.lock) return reporter.fail(kFailed, lockFailure("'" + args.path + "'", lock.status));
    std::string error;
    // Existence is checked only once the lock is held. A file that a serving process writes as it
    // ends is therefore seen here and still needs --force.
    if (!args.force && fileExists(args.path)) {
        return reporter.fail(kFailed,
                             "'" + args.path + "' already exists; pass --force to replace it.");
    }
    const emulator::VirtualMouse mouse(config);
    // error starts empty, and saveVirtualMouse returns a non-empty message on failure.
    if (error = emulator::saveVirtualMouse(mouse, args.path); !error.empty()) {
        return reporter.fail(kFailed, error);
    }
    if (reporter.json()) {
        reporter.document({{"state", args.path},
                           {"firmware_version", config.firmwareVersion},
                           {"feature_variant", config.featureVariant},
                           {"memory_kib", config.memoryKib},
                           {"dpi_step_count", config.dpiStepCount},
                           {"profile_count", config.profileCount},
                           {"dpi_level_count", config.dpiLevelCount}});
    } else {
        reporter.text("Created virtual mouse '" + args.path + "': firmware version " +
                      std::to_string(config.firmwareVersion) + ", feature variant " +
                      std::to_string(config.featureVariant) + ", " + std::to_string(kib) +
                      " KiB of memory, " + std::to_string(config.dpiStepCount) + " DPI steps, " +
                      std::to_string(config.profileCount) + " profiles, " +
                      std::to_string(config.dpiLevelCount) + " DPI levels.\n");
    }
    return kSuccess;
}

// The second byte of a report selects its label. Reports shorter than two bytes, or with an
// unlisted type, get the generic label.
const char* notificationName(std::span<const std::uint8_t> report) {
    if (report.size() < 2) return "notification";
    switch (report[1]) {
        case device::notification::kStatus:
            return "status notification";
        case device::notification::kWindowRequest:
            return "window request";
        case device::notification::kTiltTouch:
            return "tilt and touch notification";
        default:
            return "notification";
    }
}

int runPress(const PressArgs& args, const Reporter& reporter) {
    const auto button = parseButton(args.button);
    if (!button) {
        return reporter.fail(kUsage, "'" + args.button +
                                         "' is not a button: give 0-15, a name such as left or "
                                         "g1, or buttonN.");
    }
    // The press reaches the process that serves STATE, or STATE itself when nobody does.
    std::string error;
    // The closure ignores the global options, so the session settings are built here from the
    // STATE argument alone.
    GlobalOptions options;
    options.virtualMouse = true;
    options.statePath = args.path;
    const auto session = Session::open(options, reporter, error, nullptr, true);
    if (!session) return reporter.fail(kFailed, error);
    const auto pressed = session->pressVirtualButton(*button);
    // Saving comes before the pressed check, so the state is still written when the serving
    // process ended before the press.
    if (error = session->save(); !error.empty()) return reporter.fail(kFailed, error);
    // An empty result means the serving process ended first, which is distinct from a press that
    // sent no notifications.
    if (!pressed) {
        return reporter.fail(kFailed, "the process that served '" + args.path +
                                          "' ended before the button was pressed.");
    }
    const auto& reports = *pressed;
    if (reporter.json()) {
        nlohmann::ordered_json sent = nlohmann::ordered_json::array();
        for (const auto& report : reports) sent.push_back(report);
        reporter.document({{"button", *button}, {"notifications", sent}});
    } else {
        std::string text = "Pressed " + buttonArgumentName(*button) + " on the virtual mouse";
        // An empty list still counts as success; the text just says that nothing was sent.
        text += reports.empty() ? "; it sent no notification.\n" : ".\n";
        // Each report gets its own indented line: its label from notificationName, then its bytes
        // in hex.
        for (const auto& report : reports) {
            text += std::string("  ") + notificationName(report) + ": " + hexBytes(report) + "\n";
        }
        reporter.text(text);
    }
    return kSuccess;
}

}  // namespace

void addVirtualVerbs(CLI::App& app, Action& selected) {
    auto* group = app.add_subcommand("virtual", "Manage virtual mouse state files");
    // With require_subcommand(1), "virtual" on its own is a usage error, and exactly one of init
    // or press must follow it.
    group->require_subcommand(1);

    auto init = std::make_shared<InitArgs>();
    auto* initCommand = group->add_subcommand("init", "Create a virtual mouse state file");
    initCommand->add_option("STATE", init->path, "State file to create")->required();
    initCommand->add_option("--firmware", init->firmware, "Firmware version (default 25)")
        ->type_name("N");
    initCommand->add_option("--variant", init->variant, "Feature variant (default 3)")
        ->type_name("N");
    initCommand->add_option("--memory-kib", init->memoryKib, "8, 16, 32 or 64 (default 8)")
        ->type_name("N");
    initCommand->add_option("--dpi-steps", init->dpiSteps, "DPI step count (default 200)")
        ->type_name("N");
    initCommand->add_option("--profiles", init->profiles, "Profile count (default 5)")
        ->type_name("N");
    initCommand->add_option("--levels", init->levels, "DPI level count (default 4)")
        ->type_name("N");
    // --force only permits replacing an existing file; the lock is still taken first.
    initCommand->add_flag("--force", init->force, "Replace an existing state file");
    initCommand->callback([&selected, init] {
        // The closure drops GlobalOptions because init works on the file alone and never opens a
        // session.
        selected = [init](const GlobalOptions&, const Reporter& reporter) {
            return runInit(*init, reporter);
        };
    });

    auto press = std::make_shared<PressArgs>();
    auto* pressCommand = group->add_subcommand("press", "Press a button on a virtual mouse");
    pressCommand->add_option("STATE", press->path, "State file of the virtual mouse")->required();
    pressCommand
        ->add_option("BUTTON", press->button, "0-15, left, right, wheel, side1, g1, ... or buttonN")
        ->required();
    pressCommand->callback([&selected, press] {
        // runPress builds its own options from the STATE path, so global options such as a
        // selected device don't apply here.
        selected = [press](const GlobalOptions&, const Reporter& reporter) {
            return runPress(*press, reporter);
        };
    });
}

}  // namespace tq58n::cli
