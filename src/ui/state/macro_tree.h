#pragma once
// The tree that the function list window and the macro editor show: the function library's
// categories and user libraries, the PC macro library with its folders, and the mouse's macro
// slots with the free memory. Each row says what it is, what it shows and what a drag of it
// carries to a button.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/macro_slots.h"
#include "functions/button_assignment.h"
#include "macro/function_library.h"
#include "macro/macro_library.h"
#include "texts/text_tables.h"

namespace tq58n::ui {

enum class TreeRowKind {
    Heading,        // "Function lbrary", "Macro list (PC)", "Mouse memory"
    Category,       // a function library category
    Function,       // a ready-made function or macro of a library
    LibraryFolder,  // a folder of the PC library
    LibraryFile,    // a macro file of the PC library
    // A ".mf" file of the PC library that cannot be read: shown greyed under its file name; it
    // can only be deleted (no drag, no editor, no rename).
    UnreadableFile,
    MouseSlot,   // one button of one profile in the mouse's macro memory
    FreeMemory,  // "free memory: %d bytes"
};

struct TreeRow {
    TreeRowKind kind = TreeRowKind::Heading;
    int level = 0;
    std::string text;
    std::string detail;  // the saved time and size of a PC macro
    std::string key;     // stable across rebuilds: what collapsing remembers
    bool expandable = false;
    bool expanded = false;
    bool greyed = false;  // drawn in the secondary text colour: an unreadable file
    std::string path;     // a macro file (library files, library functions with a file)
    int libraryId = 0;
    int slot = -1;
    // What a drag of the row carries; nothing for rows that cannot be dropped on a button.
    std::optional<functions::ButtonAssignment> dragItem;
};

struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

struct TreeSources {
    const texts::TextTables& texts;
    const std::vector<macro::FunctionCategory>& functions;
    const std::vector<macro::MacroListItem>& library;
    // The mouse's slots; nothing without a mouse (no "Mouse memory" part then).
    const config::MacroSlotTable* mouseSlots = nullptr;
    std::uint32_t memoryTop = 0;
    // The local time of a file's saved time (seconds since 1970 UTC).
    std::function<CivilTime(std::int64_t)> localTime;
};

// The visible rows: the children of collapsed rows (by key) are left out.
std::vector<TreeRow> buildMacroTree(const TreeSources& sources,
                                    const std::set<std::string>& collapsed);

// "Profile 1 - Left button: name" as a mouse slot row shows it, or "... Empty".
std::string slotRowText(const texts::TextTables& texts, const config::MacroSlot& slot, int index);

// The question storing into a slot asks: nothing for an empty slot, "Overwrite macro '%s' ?"
// with the stored macro's name for a used one.
std::optional<std::string> overwriteQuestion(const texts::TextTables& texts,
                                             const config::MacroSlotTable& slots, int slot);

// A name typed for a macro or folder: the characters a file name cannot hold become "_", the
// length is cut to `limit` characters (UTF-8 aware), blanks around it are removed.
std::string cleanName(std::string_view typed, std::size_t limit);

inline constexpr std::size_t kMacroNameLimit = 15;
inline constexpr std::size_t kFolderNameLimit = 40;

}  // namespace tq58n::ui
