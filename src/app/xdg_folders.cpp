/*
 * Finds XDG folders through an Environment lookup: the documents folder from user-dirs.dirs, the
 * folders that hold desktop entries, and the runtime folder. XDG variables that are not absolute
 * are ignored and the defaults used. processEnvironment treats an empty variable as unset.
 */
#include "app/xdg_folders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace tq58n::app {
namespace {

std::filesystem::path home(const Environment& environment) {
    // With HOME unset or empty, the root folder stands in for home.
    return environment("HOME").value_or("/");
}

std::filesystem::path configHome(const Environment& environment) {
    // Only an absolute XDG_CONFIG_HOME is taken.
    if (auto folder = environment("XDG_CONFIG_HOME"); folder && folder->starts_with('/')) {
        return *folder;
    }
    return home(environment) / ".config";
}

// One line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path.
std::optional<std::filesystem::path> documentsEntry(std::string_view line,
                                                    const std::filesystem::path& homeFolder) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(kKey)) return std::nullopt;
    line.remove_prefix(kKey.size());
    // The value must start with a quote. Size below 2 rejects a lone quote.
    if (line.size() < 2 || line.front() != '"') return std::nullopt;
    const auto close = line.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    // The text between the quotes is taken as is, with no unescaping.
    std::string_view value = line.substr(1, close - 1);
    if (value == "$HOME") return homeFolder;
    // "$HOME/Docs" gives the home folder followed by "Docs".
    if (value.starts_with("$HOME/")) return homeFolder / std::string(value.substr(6));
    if (value.starts_with('/')) return std::filesystem::path(std::string(value));
    // Any other form, such as a relative path, is ignored.
    return std::nullopt;
}

}  // namespace

Environment processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
}

std::filesystem::path documentsFolder(const Environment& environment) {
    const auto homeFolder = home(environment);
    // If the file is missing, no lines are read and the fallback is used.
    std::ifstream dirs(configHome(environment) / "user-dirs.dirs");
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(dirs, line);) {
        // The last matching line wins.
        if (auto entry = documentsEntry(line, homeFolder)) found = std::move(entry);
    }
    return found.value_or(homeFolder / "Documents");
}

std::vector<std::filesystem::path> applicationFolders(const Environment& environment) {
    std::vector<std::filesystem::path> folders;
    // The user's data home comes first, ahead of the system folders.
    if (auto dataHome = environment("XDG_DATA_HOME"); dataHome && dataHome->starts_with('/')) {
        folders.emplace_back(std::filesystem::path(*dataHome) / "applications");
    } else {
        folders.emplace_back(home(environment) / ".local/share/applications");
    }
    const std::string dataDirs =
        environment("XDG_DATA_DIRS").value_or("/usr/local/share/:/usr/share/");
    std::size_t start = 0;
    // The "<=" also visits the segment after the last colon. "/a::/b" gives "/a", "" and "/b", and
    // the '/' test drops the empty one.
    while (start <= dataDirs.size()) {
        // A missing colon gives npos, which is clamped to the end of the string.
        const auto end = std::min(dataDirs.find(':', start), dataDirs.size());
        const std::string folder = dataDirs.substr(start, end - start);
        if (folder.starts_with('/'))
            folders.emplace_back(std::filesystem::path(folder) / "applications");
        start = end + 1;
    }
    return folders;
}

std::optional<std::filesystem::path> runtimeFolder(const Environment& environment) {
    auto folder = environment("XDG_RUNTIME_DIR");
    // An unset or relative runtime folder gives nothing, with no fallback.
    if (!folder || !folder->starts_with('/')) return std::nullopt;
    return std::filesystem::path(*folder);
}

}  // namespace tq58n::app
