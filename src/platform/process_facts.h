#pragma once
// What the program needs to know of another process to name it for per-application switching:
// its executable, its command line (Windows programs under Wine are named there) and whether it
// runs in a Flatpak sandbox.

#include <filesystem>
#include <string>
#include <vector>

namespace tq58n::platform {

struct ProcessFacts {
    std::string executableName;            // file name of its executable; empty when unknown
    std::vector<std::string> commandLine;  // its arguments, argv[0] first; empty when unknown
    bool flatpak = false;                  // it runs in a Flatpak sandbox
};

// Reads the facts from /proc (procRoot); a process that has ended, or one of another user,
// gives what could be read. The command line is read up to 64 KiB.
ProcessFacts readProcessFacts(const std::filesystem::path& procRoot, long pid);

}  // namespace tq58n::platform
