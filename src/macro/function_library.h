#pragma once
// The read-only function libraries: ready-made button functions and macros described by ini
// files. "bulitin.ini" in the program's folder lists its entries under the fixed prefixes
// Advanced, Mouse, Keyboard and Consumer; each user library in DataFolder/library/*.ini names
// itself and its prefix in a "DB" section.

#include <filesystem>
#include <string>
#include <vector>

#include "macro/macro_library.h"
#include "texts/text_tables.h"

namespace tq58n::macro {

struct FunctionCategory {
    std::string name;     // shown in the tree
    std::string section;  // the section prefix its entries are read with
    std::vector<MacroListItem> entries;
};

// The built-in library's four categories; a missing file gives them empty.
std::vector<FunctionCategory> loadBuiltinLibrary(const std::filesystem::path& iniPath,
                                                 const texts::TextTables& texts);

// One category per user library file of `folder` (file name order); files whose "DB" section
// lacks "name" or "tag" are skipped. Relative macro paths are taken from the library file's
// folder. Entries without a "desc" are described by the function they assign.
std::vector<FunctionCategory> loadUserLibraries(const std::filesystem::path& folder,
                                                const texts::TextTables& texts);

}  // namespace tq58n::macro
