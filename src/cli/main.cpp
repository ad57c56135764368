// tq58nctl: every device operation of the KALDOR TQ-58N from the command line.

#include <CLI/CLI.hpp>
#include <iostream>

#include "build_config.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace tq58n::cli;

    CLI::App app{"tq58nctl - configure the KALDOR TQ-58N gaming mouse"};
    app.set_version_flag("--version", std::string("tq58nctl ") + tq58n::build::kVersion);
    app.require_subcommand(1);
    app.fallthrough();  // global options may also follow the verb

    GlobalOptions options;
    // Takes its STATE only in the --virtual-mouse=STATE spelling, so that a verb that follows
    // is not mistaken for a file name.
    constexpr const char* kNoState = "\x01";
    std::string state;
    auto* virtualOption = app.add_flag(
        "--virtual-mouse{\x01}", state,
        "Use the built-in virtual mouse; with =STATE it lives in that file between runs");
    app.add_flag("--trace", options.trace, "Print every feature report on standard error");
    app.add_flag("--json", options.json, "Machine-readable output");

    Action selected;
    addDeviceVerbs(app, selected);
    addMemoryVerbs(app, selected);
    addVirtualVerbs(app, selected);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kUsage;
    }

    options.virtualMouse = virtualOption->count() > 0;
    if (options.virtualMouse && state != kNoState) options.statePath = state;
    if (options.virtualMouse && virtualOption->count() > 0 && state.empty()) {
        std::cerr << "tq58nctl: --virtual-mouse= needs a file name after '='.\n";
        return kUsage;
    }
    const Reporter reporter(options.json);
    return selected ? selected(options, reporter) : kUsage;
}
