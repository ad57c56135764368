/*
 * Gathers what the macro tree is built from and builds the tree on request. reload reads the
 * built-in list, then the user libraries, into one category list with the built-in categories
 * first, and rescans the PC library. rows passes those lists, the model's slots and memory top,
 * and localCivilTime to buildMacroTree. The function categories stay empty until the first reload.
 */
#include "ui/state/macro_catalogue.h"

#include <ctime>

namespace tq58n::ui {

// texts_ is a reference, so the text tables must outlive the catalogue. library_ is built from
// folders_.macroLibrary after folders_ has been moved in, which works because folders_ is declared
// before library_.
MacroCatalogue::MacroCatalogue(const texts::TextTables& texts, CatalogueFolders folders)
    : texts_(texts), folders_(std::move(folders)), library_(folders_.macroLibrary) {}

void MacroCatalogue::reload() {
    functions_ = macro::loadBuiltinLibrary(folders_.builtinList, texts_);
    auto user = macro::loadUserLibraries(folders_.userLibraries, texts_);
    // User categories go after the built-in ones, in the order loadUserLibraries returned them.
    functions_.insert(functions_.end(), std::make_move_iterator(user.begin()),
                      std::make_move_iterator(user.end()));
    library_.reload();
}

std::vector<TreeRow> MacroCatalogue::rows(const config::ConfigurationModel* model,
                                          const std::set<std::string>& collapsed) const {
    // Without a model the slots become null and the memory top 0, which makes buildMacroTree leave
    // out the mouse part.
    const TreeSources sources{texts_,
                              functions_,
                              library_.items(),
                              model != nullptr ? &model->macroSlots : nullptr,
                              model != nullptr ? model->memoryTop : 0,
                              localCivilTime};
    return buildMacroTree(sources, collapsed);
}

std::filesystem::path newMacroPath(const std::filesystem::path& folder, const std::string& name) {
    const std::string base = macro::safeFileName(name);
    std::filesystem::path path = folder / (base + ".mf");
    std::error_code ignored;
    // Tries numbers from 2 upward until no file exists, so with "a.mf" and "a (2).mf" taken the
    // result is "a (3).mf". An error from exists counts as "does not exist" and ends the loop.
    for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
        path = folder / (base + " (" + std::to_string(n) + ").mf");
    }
    return path;
}

CivilTime localCivilTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's std::tm instead of shared storage; on failure the default
    // CivilTime is returned.
    if (localtime_r(&time, &local) == nullptr) return {};
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace tq58n::ui
