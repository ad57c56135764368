#pragma once
// The executable file name of a process, from /proc.

#include <filesystem>
#include <string>

namespace tq58n::platform {

// The file name of /proc/PID/exe's target ("firefox-esr"); empty when it cannot be read (a
// process of another user, one that has ended).
std::string executableNameOfProcess(const std::filesystem::path& procRoot, long pid);

}  // namespace tq58n::platform
