#pragma once
// The verbs of tq58nctl. Each add*Verbs function adds its subcommands to the application; the
// subcommand that the command line names leaves its action in `selected`, which main runs
// after parsing.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/reporter.h"
#include "cli/session.h"
#include "platform/hid_access.h"

namespace tq58n::cli {

using Action = std::function<int(const GlobalOptions&, const Reporter&)>;

void addDeviceVerbs(CLI::App& app, Action& selected);      // list
void addMemoryVerbs(CLI::App& app, Action& selected);      // read, write
void addVirtualVerbs(CLI::App& app, Action& selected);     // virtual init, virtual press
void addDescriptorVerbs(CLI::App& app, Action& selected);  // descriptor
// show, profile, dpi, rate, lift, angle-snap, calibration
void addConfigurationVerbs(CLI::App& app, Action& selected);
void addButtonVerbs(CLI::App& app, Action& selected);    // button, reset
void addFirmwareVerbs(CLI::App& app, Action& selected);  // firmware check, firmware upgrade
// macro list, store, fetch, delete, rename; macro-file show
void addMacroVerbs(CLI::App& app, Action& selected);
void addBackupVerbs(CLI::App& app, Action& selected);  // backup, restore
void addWatchVerbs(CLI::App& app, Action& selected);   // watch
// completion bash: the bash completion script of the command line held by app
void addCompletionVerbs(CLI::App& app, Action& selected);
std::string bashCompletionScript(CLI::App& root);

// Opens the session, runs `use` on the calling thread and handles what every device verb shares:
// the state file, saving the virtual mouse afterwards, and asking a running tray application to
// read the mouse again when the verb changed it.
int withOpenSession(const GlobalOptions& options, const Reporter& reporter,
                    const std::function<int(Session&)>& use);
// Opens the session and finds the mouse, then runs body on the session's device thread; no
// mouse exits with status 3.
int withMouse(const GlobalOptions& options, const Reporter& reporter,
              const std::function<int(Session&)>& body);
// The same without searching for the mouse first.
int withBackend(const GlobalOptions& options, const Reporter& reporter,
                const std::function<int(Session&)>& body);
// Says that no mouse was found: that it is in its boot loader when only that is found, else with
// the system's reason when the mouse's interface could not be opened (and the udev advice when
// the user lacks the rights); gives kNoMouse.
int reportNoMouse(const GlobalOptions& options, const Reporter& reporter, Session& session);

// What every verb that looks for the mouse says when it finds only the mouse's boot loader.
inline constexpr const char* kInBootLoaderText =
    "The mouse is in its boot loader: a firmware upgrade did not finish, so the mouse cannot be "
    "used. Run `tq58nctl firmware upgrade` to finish the upgrade.";
// Its sentence when an interface that looked like the mouse could not be opened: "No device !!
// permission denied on /dev/hidraw3: see the README's udev section. ..."; nullopt without one.
std::optional<std::string> openFailureMessage(const std::vector<device::OpenFailure>& failures,
                                              bool virtualMouse);
// Its sentence when no mouse was found but nodes of the maker's devices are closed to the user:
// the nodes, the udev advice and, for each closed product, the rule line that opens it.
std::string closedNodesMessage(const std::vector<platform::ClosedNode>& closed,
                               std::uint16_t vendorId);

}  // namespace tq58n::cli
