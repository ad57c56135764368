/*
 * Runs the command-line tool inside the test process instead of as a child process. The first call
 * to inProcessHome builds a private home folder and points HOME and the XDG variables into it.
 * Every other helper calls it first, so no run reads the user's own folders. runInProcess puts the
 * test's virtual mouse and a sleeper behind an InProcessMouse, runs one command line, and collects
 * the exit code and both output streams.
 */
#include "in_process_tool.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/folders.h"
#include "app/settings.h"
#include "app/xdg_folders.h"
#include "cli/command_line.h"

namespace tq58n::test {

const std::filesystem::path& inProcessHome() {
    // The static initializer runs once per process, and the pid in the folder name keeps test
    // binaries that run at the same time apart.
    static const std::filesystem::path home = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("tq58n-in-process-home-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "run");
        std::filesystem::permissions(path / "run", std::filesystem::perms::owner_all);
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (path / "run").c_str(), 1);
        // No desktop entries to scan: each run would read the machine's application folders.
        ::setenv("XDG_DATA_DIRS", (path / "none").c_str(), 1);
        return path;
    }();
    return home;
}

std::filesystem::path inProcessSettingsFile() {
    (void)inProcessHome();
    return app::dataFolder(app::processEnvironment()) / app::kSettingsFileName;
}

void BriefPauses::sleepMs(int) {
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

ToolResult runInProcess(const std::shared_ptr<emulator::VirtualMouse>& mouse,
                        const std::vector<std::string>& args, device::Sleeper* pauses) {
    (void)inProcessHome();
    NoPauses none;
    // With no sleeper from the caller, NoPauses is used, so every poll of an exchange returns at
    // once.
    const cli::InProcessMouse inProcess{mouse, pauses != nullptr ? *pauses : none};
    std::ostringstream out, err;
    // The exact exchanges of a load, as the matrix counts them: no factory defaults from a cache.
    std::vector<std::string> words{"--no-cache"};
    words.insert(words.end(), args.begin(), args.end());
    const int code = cli::runCommandLine(words, out, err, &inProcess);
    return {code, out.str(), err.str()};
}

}  // namespace tq58n::test
