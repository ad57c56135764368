// watch: runs a mouse session until SIGINT or SIGTERM and prints what happens.

#include <array>
#include <iostream>

#include "app/xdg_folders.h"
#include "cli/verbs.h"
#include "cli/watch_printer.h"
#include "platform/change_notices.h"
#include "platform/event_loop.h"

namespace tq58n::cli {
namespace {

int runWatch(const GlobalOptions& options, const Reporter& reporter) {
    std::string error;
    // Before any thread starts, so that the signals reach only the loop below.
    const auto stop = platform::makeStopSignals(error);
    if (!stop) return reporter.fail(kFailed, error);

    WatchPrinter printer(std::cout, options.json);
    const Watching watching{printer, printer};
    auto session = Session::open(options, reporter, error, &watching);
    if (!session) return reporter.fail(kFailed, error);
    // Without hot-plug events the mouse found at the start is still watched.
    if (!error.empty()) std::cerr << "tq58nctl: " << error << '\n';
    // Other processes that changed the mouse say so; without a listener only the mouse's own
    // events are printed.
    auto listening = platform::listenForChanges(
        platform::instanceFolder(app::runtimeFolder(app::processEnvironment())));
    if (!listening.listener) std::cerr << "tq58nctl: " << listening.error << '\n';
    printer.setSession(&session->mouse());
    session->mouse().start();

    // Reports the backend pushes and timers arrive on the session's own threads; this loop
    // only hands over hot-plug events and change notices and waits for the stop signal.
    const std::array<int, 3> fds{stop->fd(),
                                 session->hotplug() != nullptr ? session->hotplug()->fd() : -1,
                                 listening.listener ? listening.listener->fd() : -1};
    for (;;) {
        const auto ready = platform::waitReadable(fds);
        if (!ready) return reporter.fail(kFailed, "Waiting for events failed.");
        if (*ready == 0) break;
        if (*ready == 1) {
            session->mouse().onHotplugReadable();
        } else {
            for (const auto notice : listening.listener->takeNotices()) {
                session->mouse().onInstanceRequest(notice);
            }
        }
    }
    // The virtual mouse keeps what the session did to it, as after every command.
    if (const std::string saveError = session->save(); !saveError.empty()) {
        return reporter.fail(kFailed, saveError);
    }
    return kSuccess;
}

}  // namespace

void addWatchVerbs(CLI::App& app, Action& selected) {
    auto* watch = app.add_subcommand(
        "watch",
        "Run until interrupted and print each event of the mouse as a line: arrived, removed, "
        "loaded, profile, dpi_level, window_request, tilt, touch");
    watch->callback([&selected] { selected = runWatch; });
}

}  // namespace tq58n::cli
