/*
 * Mirrors the library folder tree as a flat list of items, linked by id and parent id. scanFolder
 * walks the tree depth first: it numbers each folder as it enters it, then that folder's .mf
 * files. scanLibrary then sorts the result by name. MacroLibrary keeps that list together with a
 * map of expanded folder paths. Each successful change made through createFolder, remove or rename
 * is followed by a full rescan, which can renumber ids; fileSaved instead patches one entry and
 * keeps every other id.
 */
#include "macro/macro_library.h"

#include <algorithm>
#include <system_error>

#include "ini/ascii_case.h"
#include "macro/macro_file.h"

namespace tq58n::macro {
namespace {

// Compares the extension in ASCII lower case, so ".MF" counts; a file named only ".mf" has no
// extension in std::filesystem terms and is not listed.
bool isMacroFileName(const std::filesystem::path& path) {
    return ini::asciiLower(path.extension().string()) == ".mf";
}

// Directory entries in name order, so that scans (and their ids) are the same on every run.
std::vector<std::filesystem::directory_entry> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // A folder that cannot be opened, or an error while iterating, gives the entries gathered so
    // far (none for a missing folder).
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return entries;
}

// The stored type goes through MacroType before it is listed; parent, level and id are left for
// the caller to fill.
MacroListItem fileItem(const std::filesystem::path& path, const MacroFileHeader& header) {
    MacroListItem item;
    item.kind = ListKind::LibraryFile;
    item.name = header.name;
    item.path = path.string();
    item.type = static_cast<std::int32_t>(MacroType(header.type));
    item.size = header.listSize();
    item.saved = header.saved;
    return item;
}

// A ".mf" file whose header could not be read, named after its file.
MacroListItem unreadableItem(const std::filesystem::path& path) {
    // Size, saved time and type stay at their defaults of 0, 0 and -1; only the file name stands
    // for the macro.
    MacroListItem item;
    item.kind = ListKind::UnreadableFile;
    item.name = path.filename().string();
    item.path = path.string();
    return item;
}

// Recurses into each subfolder right after listing it, so a folder's whole subtree takes
// consecutive ids before its own files; e.g. root with folder A holding a.mf, plus root file b.mf,
// gives A = 1, a.mf = 2, b.mf = 3.
void scanFolder(const std::filesystem::path& folder, std::int32_t parent, std::int32_t level,
                std::int32_t& nextId, std::vector<MacroListItem>& out) {
    const auto entries = entriesOf(folder);
    for (const auto& entry : entries) {
        std::error_code error;
        // is_directory follows symbolic links; an entry whose status cannot be read counts as no
        // folder here and is looked at again as a file below.
        if (!entry.is_directory(error)) continue;
        MacroListItem item;
        item.kind = ListKind::LibraryFolder;
        item.name = entry.path().filename().string();
        item.path = entry.path().string();
        item.type = -1;
        item.parent = parent;
        item.level = level;
        item.id = nextId++;
        out.push_back(item);
        // The folder's id, taken before recursing, becomes its children's parent; each level of
        // nesting adds one to level.
        scanFolder(entry.path(), item.id, level + 1, nextId, out);
    }
    for (const auto& entry : entries) {
        std::error_code error;
        // Folders were handled in the first pass; files without the .mf extension are left out.
        if (entry.is_directory(error) || !isMacroFileName(entry.path())) continue;
        const auto header = readMacroHeader(entry.path());
        // Any header failure gives an UnreadableFile entry rather than dropping the file.
        auto item = std::holds_alternative<MacroFileHeader>(header)
                        ? fileItem(entry.path(), std::get<MacroFileHeader>(header))
                        : unreadableItem(entry.path());
        item.parent = parent;
        item.level = level;
        item.id = nextId++;
        out.push_back(std::move(item));
    }
}

void sortByName(std::vector<MacroListItem>& items) {
    // Sorts the whole flat list by name alone, byte by byte, so "Zeta" comes before "alpha" and
    // items no longer follow their folder; only the parent field ties them. Equal names put the
    // larger saved time first, and equal names and times keep the scan order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.saved > b.saved;
    });
}

}  // namespace

std::filesystem::path LibraryRoot(const std::filesystem::path& dataFolder) {
    return dataFolder / "Favorite";
}

std::string safeFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        // Each byte is checked alone; UTF-8 continuation bytes are never in the set, so multibyte
        // characters stay whole.
        if (std::string_view("\\/\":<>|?*").find(c) != std::string_view::npos) c = '_';
    }
    return safe;
}

std::vector<MacroListItem> scanLibrary(const std::filesystem::path& root) {
    std::vector<MacroListItem> items;
    // Ids start at 1 because 0 is the parent id of top-level entries and stands for the root in
    // folderPath.
    std::int32_t nextId = 1;
    scanFolder(root, 0, 0, nextId, items);
    sortByName(items);
    return items;
}

const MacroListItem* MacroLibrary::find(std::int32_t id) const {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [id](const auto& item) { return item.id == id; });
    // A linear search; the pointer holds only until items_ changes, e.g. through reload.
    return it == items_.end() ? nullptr : &*it;
}

bool MacroLibrary::expanded(const std::string& folderPath) const {
    const auto it = expanded_.find(folderPath);
    // A path missing from the map counts as collapsed; in this class only createFolder writes to
    // the map.
    return it != expanded_.end() && it->second;
}

void MacroLibrary::reload() {
    // Replaces the whole list, so ids and pointers taken before the call no longer hold; the
    // expanded map is kept, as it is keyed by path.
    items_ = scanLibrary(root_);
}

std::optional<std::filesystem::path> MacroLibrary::folderPath(std::int32_t id) const {
    // Id 0 is the root, which has no entry of its own in the list.
    if (id == 0) return root_;
    const auto* item = find(id);
    if (item == nullptr || item->kind != ListKind::LibraryFolder) return std::nullopt;
    return std::filesystem::path(item->path);
}

std::optional<std::filesystem::path> MacroLibrary::createFolder(std::string_view name,
                                                                std::int32_t parentId,
                                                                std::string* error) {
    const auto parent = folderPath(parentId);
    const std::string safe = safeFileName(name);
    // The name is made safe first, so "a/b" becomes "a_b" rather than a nested path; an empty
    // name, ".", and ".." are refused.
    if (!parent || safe.empty() || safe == "." || safe == "..") {
        if (error) *error = "Choose a folder of the library and a folder name.";
        return std::nullopt;
    }
    const auto path = *parent / safe;
    std::error_code failure;
    // create_directory gives false without an error code when a folder of that name exists, which
    // tells an existing name apart from a real failure.
    if (!std::filesystem::create_directory(path, failure)) {
        if (error) {
            *error = failure ? "The folder could not be created: " + failure.message() + "."
                             : "A folder of that name exists already.";
        }
        return std::nullopt;
    }
    // Marked expanded by its path string before the rescan, so the folder shows open once reload
    // lists it.
    expanded_[path.string()] = true;
    reload();
    return path;
}

std::string MacroLibrary::remove(std::int32_t id) {
    const auto* item = find(id);
    if (item == nullptr) return "There is no such entry in the library.";
    std::error_code error;
    // Only an empty folder, as the product removes folders.
    std::filesystem::remove(item->path, error);
    if (error) return "'" + item->name + "' could not be deleted: " + error.message() + ".";
    reload();
    return {};
}

std::string MacroLibrary::rename(std::int32_t id, std::string_view newName, std::int64_t now) {
    const auto* item = find(id);
    if (item == nullptr) return "There is no such entry in the library.";
    if (item->kind == ListKind::UnreadableFile) return "The macro could not be renamed.";
    if (item->kind == ListKind::LibraryFolder) {
        const std::string safe = safeFileName(newName);
        if (safe.empty() || safe == "." || safe == "..") return "Give the folder a name.";
        const std::filesystem::path from(item->path);
        std::error_code error;
        // The folder keeps its parent; its entry in expanded_ stays under the old path string.
        std::filesystem::rename(from, from.parent_path() / safe, error);
        if (error) return "The folder could not be renamed: " + error.message() + ".";
    } else if (const auto failed = renameMacroFile(item->path, newName, now)) {
        return "The macro could not be renamed.";
    }
    reload();
    return {};
}

void MacroLibrary::fileSaved(const std::filesystem::path& path) {
    const auto header = readMacroHeader(path);
    // If the header cannot be read, the list stays as it was.
    if (!std::holds_alternative<MacroFileHeader>(header)) return;
    auto fresh = fileItem(path, std::get<MacroFileHeader>(header));
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const auto& item) { return item.path == path.string(); });
    // Matched by exact path string; the existing entry keeps its id, parent and level, so its
    // place in the tree survives the refresh.
    if (it != items_.end()) {
        fresh.id = it->id;
        fresh.parent = it->parent;
        fresh.level = it->level;
        *it = std::move(fresh);
        return;
    }
    std::int32_t nextId = 1;
    // A new entry takes one more than the largest id; e.g. ids 1 to 7 give 8, so no id in the list
    // is reused.
    for (const auto& item : items_) nextId = std::max(nextId, item.id + 1);
    fresh.id = nextId;
    for (const auto& item : items_) {
        // Only a folder entry with the same path string becomes the parent; a file saved in the
        // root, or in an unlisted folder, keeps parent 0 and level 0.
        if (item.kind == ListKind::LibraryFolder && item.path == path.parent_path().string()) {
            fresh.parent = item.id;
            fresh.level = item.level + 1;
        }
    }
    // Appended without sorting, so the new entry sits at the end until the next reload.
    items_.push_back(std::move(fresh));
}

}  // namespace tq58n::macro
