#pragma once
// The two folders every part of the program uses. ProgramFolder holds the shipped data
// (language.ini, keyboard.ini, bulitin.ini, the skin); DataFolder the user's own files (set.ini,
// the macro library in Favorite/, function libraries in library/).

#include <filesystem>

#include "app/xdg_folders.h"

namespace tq58n::app {

struct Folders {
    std::filesystem::path program;
    std::filesystem::path data;
};

inline constexpr const char* kDataFolderName = "KALDOR TQ-58N";

// <prefix>/share/tq58n/ beside the executable's <prefix>/bin/ when the program is installed
// there (it holds language.ini); otherwise, run from a build folder, the source tree's data/.
std::filesystem::path programFolder(const std::filesystem::path& executable,
                                    const std::filesystem::path& sourceDataFolder);

// The Documents folder + "KALDOR TQ-58N".
std::filesystem::path dataFolder(const Environment& environment);

// Creates DataFolder, its Favorite/ and library/; failures (no rights) are left to the file
// operations that follow, which fail quietly.
void createDataFolders(const std::filesystem::path& data);

}  // namespace tq58n::app
