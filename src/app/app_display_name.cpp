#include "app/app_display_name.h"

#include "ini/ascii_case.h"

namespace tq58n::app {
namespace {}  // namespace

std::string AppDisplayName(const std::string& path, const DescriptionLookup& describe) {
    const std::string extension =
        ini::asciiLower(path.size() >= 4 ? path.substr(path.size() - 4) : path);

    // The file name after the last separator, without what follows its last "." (a name that
    // starts with its only "." keeps it). Only the file name's own dot counts: cutting at a dot
    // of a folder (~/.local/bin/run) would leave no name at all.
    const auto slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = fileName;
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);

    const bool executable = extension == ".exe" || fileName.find('.', 1) == std::string::npos;
    if (executable && describe) {
        if (std::string description = describe(path); !description.empty()) return description;
    }
    return name;
}

}  // namespace tq58n::app
