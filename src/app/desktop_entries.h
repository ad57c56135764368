#pragma once
// The desktop's names for executables: the Name= of the application entries (*.desktop) in the
// XDG applications folders, matched by the program their Exec= (or TryExec=) starts.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace tq58n::app {

class DesktopEntryIndex {
public:
    // Reads every entry of the folders; an entry of an earlier folder hides one of the same file
    // name in a later folder, as desktops do.
    static DesktopEntryIndex scan(const std::vector<std::filesystem::path>& folders);

    // The name of the entry whose program is this path (or, for an entry that names a bare
    // command, whose command is this path's file name); empty when none.
    std::string describe(const std::string& path) const;

    // The program an Exec= line starts: its first word, after an "env VAR=value ..." prefix.
    static std::string programOf(const std::string& exec);

private:
    std::unordered_map<std::string, std::string> byPath_;     // absolute program path -> name
    std::unordered_map<std::string, std::string> byCommand_;  // bare command -> name
};

}  // namespace tq58n::app
