/*
 * Resolves the shipped-data and user-data folders and creates the user's folders.
 */
#include "app/folders.h"

namespace tq58n::app {

std::filesystem::path programFolder(const std::filesystem::path& executable,
                                    const std::filesystem::path& sourceDataFolder) {
    // For /usr/bin/tq58n this is /usr/share/tq58n. Its language.ini must be a regular file;
    // otherwise, or on any error, the source data folder is used.
    const auto installed = executable.parent_path().parent_path() / "share" / "tq58n";
    std::error_code error;
    if (std::filesystem::is_regular_file(installed / "language.ini", error)) return installed;
    return sourceDataFolder;
}

std::filesystem::path dataFolder(const Environment& environment) {
    return documentsFolder(environment) / kDataFolderName;
}

void createDataFolders(const std::filesystem::path& data) {
    std::error_code ignored;
    // Errors are ignored, so each folder is still attempted when an earlier one fails.
    std::filesystem::create_directories(data, ignored);
    std::filesystem::create_directories(data / "Favorite", ignored);
    std::filesystem::create_directories(data / "library", ignored);
}

}  // namespace tq58n::app
