#pragma once
// What the macro windows' tree is built from: the built-in and user function libraries and the
// PC macro library on disk, read again on each reload, with the mouse's slots from the model.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/configuration_model.h"
#include "macro/function_library.h"
#include "macro/macro_library.h"
#include "texts/text_tables.h"
#include "ui/state/macro_tree.h"

namespace tq58n::ui {

struct CatalogueFolders {
    std::filesystem::path builtinList;    // "bulitin.ini" in the program's folder
    std::filesystem::path userLibraries;  // DataFolder/library
    std::filesystem::path macroLibrary;   // DataFolder/Favorite
};

class MacroCatalogue {
public:
    MacroCatalogue(const texts::TextTables& texts, CatalogueFolders folders);

    // Reads the function libraries and scans the PC library again.
    void reload();
    // The tree's rows; without a model (no mouse) there is no "Mouse memory" part.
    std::vector<TreeRow> rows(const config::ConfigurationModel* model,
                              const std::set<std::string>& collapsed) const;

    macro::MacroLibrary& library() { return library_; }
    const CatalogueFolders& folders() const { return folders_; }

private:
    const texts::TextTables& texts_;
    CatalogueFolders folders_;
    std::vector<macro::FunctionCategory> functions_;
    macro::MacroLibrary library_;
};

// Where a new macro named `name` is saved in `folder`: "<name>.mf", or "<name> (2).mf" and so on
// when that file exists, so that a new macro never overwrites another one.
std::filesystem::path newMacroPath(const std::filesystem::path& folder, const std::string& name);

// The local calendar time of seconds since 1970 UTC.
CivilTime localCivilTime(std::int64_t seconds);

}  // namespace tq58n::ui
