/*
 * Builds tq58nctl's CLI11 parser, lets each verb group register its subcommands and store its
 * action in selected, and parses the arguments. It then fills GlobalOptions from the parsed flags
 * and runs the chosen action with a Reporter. --help and --version exit through CLI11's success
 * path, and any parse error returns kUsage. STATE for --virtual-mouse is read from the raw
 * arguments after parsing, not through CLI11.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <ostream>
#include <string_view>

#include "build_config.h"
#include "cli/verbs.h"

namespace tq58n::cli {

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const InProcessMouse* inProcess) {
    CLI::App app{"tq58nctl - configure the KALDOR TQ-58N gaming mouse"};
    app.set_version_flag("--version", std::string("tq58nctl ") + build::kVersion);
    app.require_subcommand(1);
    // require_subcommand(1) makes the parse fail unless exactly one verb is given.
    app.fallthrough();  // global options may also follow the verb

    GlobalOptions options;
    std::string virtualFlag;  // the file name is taken from the arguments below
    auto* virtualOption = app.add_flag(
        "--virtual-mouse", virtualFlag,
        "Use the built-in virtual mouse; with =STATE it lives in that file between runs");
    virtualOption->option_text("[=STATE]");
    app.add_flag("--trace", options.trace, "Print every feature report on standard error");
    app.add_flag("--json", options.json, "Machine-readable output");
    app.add_flag("--no-cache", options.noCache,
                 "Ask the mouse for every factory default instead of using the cache");
    // Both timings are limited to 0 through 1000000 microseconds by CLI::Range; 0 makes the
    // virtual wire cost no time.
    long long transferUs = 0;
    long long busyUs = 0;
    app.add_option("--virtual-transfer-us", transferUs,
                   "Virtual mouse: microseconds each feature report takes on the wire (default 0)")
        ->check(CLI::Range(0LL, 1000000LL))
        ->option_text("US");
    app.add_option("--virtual-busy-us", busyUs,
                   "Virtual mouse: microseconds it stays busy after a request (default 0)")
        ->check(CLI::Range(0LL, 1000000LL))
        ->option_text("US");
    int language = 0;
    auto* languageOption = app.add_option(
        "--language", language,
        "Language id of the printed texts, as in language.ini (1033 English, 1041 Japanese); "
        "default: the language of set.ini");
    languageOption->option_text("ID");

    // Each add*Verbs call registers subcommands whose callbacks fill selected with the action to
    // run.
    Action selected;
    addDeviceVerbs(app, selected);
    addMemoryVerbs(app, selected);
    addConfigurationVerbs(app, selected);
    addButtonVerbs(app, selected);
    addMacroVerbs(app, selected);
    addFirmwareVerbs(app, selected);
    addBackupVerbs(app, selected);
    addWatchVerbs(app, selected);
    addVirtualVerbs(app, selected);
    addDescriptorVerbs(app, selected);
    addCompletionVerbs(app, selected);

    // CLI11 expects argv with the program name first. The pointers point into words, which must
    // stay alive and unchanged until parse returns.
    std::vector<std::string> words{"tq58nctl"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Success& success) {
        return app.exit(success, out, err);
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        return kUsage;
    }

    options.inProcess = inProcess;
    // An in-process mouse always makes the session virtual, whatever the flags say.
    options.virtualMouse = inProcess != nullptr || virtualOption->count() > 0;
    options.wireTiming = {std::chrono::microseconds(transferUs), std::chrono::microseconds(busyUs)};
    if (languageOption->count() > 0) options.language = language;
    // The flag takes its STATE only in the --virtual-mouse=STATE spelling, so that a verb that
    // follows it is never taken for a file name.
    constexpr std::string_view kWithState = "--virtual-mouse=";
    // Every match overwrites statePath, so the last --virtual-mouse=STATE wins. A bare
    // --virtual-mouse leaves it empty, which gives a mouse that is never saved.
    for (const std::string& arg : args) {
        if (arg.starts_with(kWithState)) {
            options.statePath = arg.substr(kWithState.size());
            if (options.statePath.empty()) {
                err << "tq58nctl: --virtual-mouse= needs a file name after '='.\n";
                return kUsage;
            }
        }
    }
    const Reporter reporter(options.json, out, err);
    // With no action selected there is nothing to run, and the exit is kUsage.
    if (!selected) return kUsage;
    try {
        return selected(options, reporter);
    } catch (const std::exception& error) {
        // Only the unexpected gets here (out of memory, a failing library call): the verbs
        // report their own failures as values.
        return reporter.fail(kFailed, error.what());
    }
}

}  // namespace tq58n::cli
