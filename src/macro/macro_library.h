#pragma once
// The macro library on the PC: a folder tree of macro files under LibraryRoot, scanned into the
// list that feeds the macro windows' tree, with the naming rules for new folders and files.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::macro {

// What a list entry stands for. An UnreadableFile is a ".mf" file of the library whose header
// cannot be read (too short, a foreign magic, cut off): it is listed under its file name so that
// the user sees it and can delete it, but it is never loaded, dropped on a button or renamed.
enum class ListKind { LibraryFolder, LibraryFile, Function, MouseSlot, UnreadableFile };

// _MACRO_LIST_ITEM_: one entry of the lists that feed the tree.
struct MacroListItem {
    std::string name;
    std::string path;  // file or folder; "@_INTERNAL_%d" for function entries without a file
    std::string desc;
    std::int32_t size = 0;
    std::int32_t type = -1;   // MacroType of a file, -1 for a folder, function type of a function
    std::int32_t parent = 0;  // id of the containing folder, 0 at the top
    std::int32_t level = 0;
    std::int32_t id = 0;
    std::int64_t saved = 0;
    ListKind kind = ListKind::LibraryFile;
    std::int32_t slot = -1;  // mouse-slot entries
    // Function entries: the button assignment they stand for.
    std::uint8_t p1 = 0, p2 = 0, p3 = 0;
};

// DataFolder + "Favorite".
std::filesystem::path LibraryRoot(const std::filesystem::path& dataFolder);

// Every backslash, slash, double quote, colon, less-than, greater-than, vertical bar, question
// mark and asterisk becomes "_", so that the name can be a file or folder name.
std::string safeFileName(std::string_view name);

// Scans `root`: each folder's subfolders (with their contents) before its own macro files, ids
// from 1 in that order; then sorts by name, equal names newest first. A ".mf" file whose header
// cannot be read is listed as an UnreadableFile named after its file; other files are left out.
std::vector<MacroListItem> scanLibrary(const std::filesystem::path& root);

// Whether the entry is a macro that can be loaded (into the editor, onto a button): a readable
// library file. Lists of macros to choose from show only these.
inline bool isLoadableMacro(const MacroListItem& item) {
    return item.kind == ListKind::LibraryFile;
}

class MacroLibrary {
public:
    explicit MacroLibrary(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    const std::vector<MacroListItem>& items() const { return items_; }
    const MacroListItem* find(std::int32_t id) const;
    bool expanded(const std::string& folderPath) const;

    // ReloadLibrary: clears the list and scans again.
    void reload();
    // The folder path of a folder entry, LibraryRoot for id 0; nothing for other ids.
    std::optional<std::filesystem::path> folderPath(std::int32_t id) const;
    // Creates a folder (name made safe) inside the folder `parentId`; marked expanded. Gives the
    // new folder's path, or one sentence saying what failed.
    std::optional<std::filesystem::path> createFolder(std::string_view name, std::int32_t parentId,
                                                      std::string* error);
    // Deletes a macro file or an (empty) folder; an empty string on success.
    std::string remove(std::int32_t id);
    // A folder takes the new (safe) name on disk; a macro file is rewritten with the new name. An
    // unreadable file is refused: its name is only its file name.
    std::string rename(std::int32_t id, std::string_view newName, std::int64_t now);
    // After a macro file was saved: its entry is refreshed from the file, or added.
    void fileSaved(const std::filesystem::path& path);

private:
    std::filesystem::path root_;
    std::vector<MacroListItem> items_;
    std::map<std::string, bool> expanded_;
};

}  // namespace tq58n::macro
