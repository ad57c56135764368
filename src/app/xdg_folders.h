#pragma once
// The freedesktop.org folders the program uses, from the environment and the user's
// user-dirs.dirs, so that they follow the desktop's own choices (a translated or moved
// Documents folder included).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tq58n::app {

// Reads one environment variable; nothing when it is unset or empty.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment processEnvironment();

// XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else
// $HOME/Documents.
std::filesystem::path documentsFolder(const Environment& environment);

// The "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, most personal first.
std::vector<std::filesystem::path> applicationFolders(const Environment& environment);

// $XDG_RUNTIME_DIR; nothing when the session has none.
std::optional<std::filesystem::path> runtimeFolder(const Environment& environment);

}  // namespace tq58n::app
