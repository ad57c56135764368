/*
 * Builds the flat, ordered list of visible rows for the macro tree from three sources: the
 * function library categories, the PC library items linked by parent ids, and, when present, the
 * mouse's slot table. A Builder collects the rows and checks the set of collapsed keys. Each
 * parent row reports whether its children are shown, and that flag is passed down, so rows under a
 * collapsed or hidden parent are skipped while the walk goes on. Row keys are built from section,
 * category, path, profile and button, so collapse state survives rebuilds. Helpers also build slot
 * labels, the overwrite question and cleaned names.
 */
#include "ui/state/macro_tree.h"

#include <cstdio>

#include "config/config_layout.h"
#include "functions/button_names.h"
#include "macro/macro_step.h"
#include "macro/text_format.h"

namespace tq58n::ui {

namespace {

// Adds the rows of one part; `visible` is false below a collapsed row.
class Builder {
public:
    // Keeps a reference to collapsed, so the set must outlive the builder, as it does within
    // buildMacroTree.
    Builder(const std::set<std::string>& collapsed) : collapsed_(collapsed) {}

    // A row that may hold others; tells whether its children are shown.
    bool parent(TreeRow row, bool shown) {
        row.expandable = true;
        // A row is expanded unless its key is in collapsed, so rows never collapsed before start
        // open.
        row.expanded = collapsed_.count(row.key) == 0;
        if (shown) rows_.push_back(row);
        // Children show only if this row is shown and expanded, so a hidden parent hides its whole
        // subtree even when expanded itself.
        return shown && row.expanded;
    }
    void leaf(TreeRow row, bool shown) {
        if (shown) rows_.push_back(std::move(row));
    }
    std::vector<TreeRow> take() { return std::move(rows_); }

private:
    const std::set<std::string>& collapsed_;
    std::vector<TreeRow> rows_;
};

TreeRow makeRow(TreeRowKind kind, int level, std::string text, std::string key) {
    TreeRow row;
    row.kind = kind;
    row.level = level;
    row.text = std::move(text);
    row.key = std::move(key);
    return row;
}

// Carries the item's type and three parameters as a button assignment, with the type narrowed to
// one byte.
std::optional<functions::ButtonAssignment> functionDragItem(const macro::MacroListItem& item) {
    return functions::ButtonAssignment{static_cast<std::uint8_t>(item.type), item.p1, item.p2,
                                       item.p3};
}

bool hasMacroFile(const macro::MacroListItem& item) {
    // rfind at position 0 can only match at the start, so this is a prefix test; a path starting
    // "@_INTERNAL_" counts as no file, like an empty path.
    return !item.path.empty() && item.path.rfind("@_INTERNAL_", 0) != 0;
}

void addFunctions(Builder& b, const TreeSources& s) {
    // The heading is always shown; whether its categories appear depends only on whether it is
    // collapsed.
    const bool shown =
        b.parent(makeRow(TreeRowKind::Heading, 0, s.texts.msgStr[29], "functions"), true);
    for (const auto& category : s.functions) {
        // Section and name both go into the key, so same-named categories of different sections
        // collapse separately.
        const std::string key = "functions/" + category.section + "/" + category.name;
        const bool open = b.parent(makeRow(TreeRowKind::Category, 1, category.name, key), shown);
        for (const auto& item : category.entries) {
            TreeRow row = makeRow(TreeRowKind::Function, 2, item.name, key + "/" + item.name);
            row.detail = item.desc;
            if (hasMacroFile(item)) {
                row.path = item.path;
                // A function with a macro file drags as a macro of its own type with zero
                // parameters, and a negative type is taken as once.
                row.dragItem = functions::ButtonAssignment{
                    static_cast<std::uint8_t>(macro::MacroType(
                        static_cast<std::uint32_t>(item.type < 0 ? macro::kMacroOnce : item.type))),
                    0, 0, 0};
            } else {
                // Other functions drag with their own type and parameters.
                row.dragItem = functionDragItem(item);
            }
            b.leaf(std::move(row), open);
        }
    }
}

std::string savedDetail(const TreeSources& s, const macro::MacroListItem& item) {
    // Without a localTime function the row shows the default CivilTime.
    const CivilTime t = s.localTime ? s.localTime(item.saved) : CivilTime{};
    char text[96];
    std::snprintf(text, sizeof text, "%d/%02d/%02d - %02d:%02d   %4d bytes", t.year, t.month, t.day,
                  t.hour, t.minute, item.size);
    return text;
}

void addLibraryBelow(Builder& b, const TreeSources& s, std::int32_t parentId, int level,
                     bool shown) {
    // Folders first, then files, each in the library's order.
    for (const bool folders : {true, false}) {
        for (const auto& item : s.library) {
            // Top-level items have parent 0, because buildMacroTree starts the walk at 0.
            if (item.parent != parentId) continue;
            const bool isFolder = item.kind == macro::ListKind::LibraryFolder;
            if (isFolder != folders) continue;
            if (isFolder) {
                TreeRow row =
                    makeRow(TreeRowKind::LibraryFolder, level, item.name, "library/" + item.path);
                row.path = item.path;
                row.libraryId = item.id;
                const bool open = b.parent(std::move(row), shown);
                // The recursion also runs under a closed folder; open only keeps the rows out.
                addLibraryBelow(b, s, item.id, level + 1, open);
            } else if (item.kind == macro::ListKind::UnreadableFile) {
                // The product's own text for a macro file it cannot read.
                TreeRow row =
                    makeRow(TreeRowKind::UnreadableFile, level, item.name, "library/" + item.path);
                row.detail = s.texts.msgStr[20];
                row.path = item.path;
                row.libraryId = item.id;
                // No dragItem is set, so the row cannot be dropped on a button.
                row.greyed = true;
                b.leaf(std::move(row), shown);
            } else {
                TreeRow row =
                    makeRow(TreeRowKind::LibraryFile, level, item.name, "library/" + item.path);
                row.detail = savedDetail(s, item);
                row.path = item.path;
                row.libraryId = item.id;
                // A library file drags as a macro of its stored type with zero parameters.
                row.dragItem = functions::ButtonAssignment{
                    static_cast<std::uint8_t>(
                        macro::MacroType(static_cast<std::uint32_t>(item.type))),
                    0, 0, 0};
                b.leaf(std::move(row), shown);
            }
        }
    }
}

void addMouse(Builder& b, const TreeSources& s) {
    // Without slots the whole mouse part, heading and free memory row included, is left out.
    if (s.mouseSlots == nullptr) return;
    const bool shown =
        b.parent(makeRow(TreeRowKind::Heading, 0, s.texts.msgStr[33], "mouse"), true);
    for (int profile = 0; profile < config::layout::kProfileCount; ++profile) {
        const std::string key = "mouse/" + std::to_string(profile);
        const bool open = b.parent(
            makeRow(TreeRowKind::Category, 1, texts::defaultProfileName(s.texts, profile), key),
            shown);
        // Buttons follow kButtonListOrder, not index order. Profile p, button b reads slot p *
        // kButtonCount + b.
        for (const int button : functions::kButtonListOrder) {
            const int index = profile * functions::kButtonCount + button;
            const auto& slot = (*s.mouseSlots)[static_cast<std::size_t>(index)];
            // Buttons without a name in the text tables get no row.
            if (functions::buttonName(s.texts, button).empty()) continue;
            TreeRow row = makeRow(TreeRowKind::MouseSlot, 2, slotRowText(s.texts, slot, index),
                                  key + "/" + std::to_string(button));
            row.slot = index;
            if (slot.used()) {
                row.detail = macro::formatText("%d bytes", {std::to_string(slot.length)});
                // A used slot drags as its macro type, with the slot's entry split into low and
                // high bytes: entry 0x1234 gives 0x34, then 0x12.
                row.dragItem = functions::ButtonAssignment{
                    static_cast<std::uint8_t>(macro::MacroType(slot.type)),
                    static_cast<std::uint8_t>(slot.entry & 0xFF),
                    static_cast<std::uint8_t>(slot.entry >> 8), 0};
            }
            b.leaf(std::move(row), open);
        }
    }
    // The free memory row sits at level 1 after all profiles and is hidden only when the heading
    // is collapsed.
    b.leaf(
        makeRow(TreeRowKind::FreeMemory, 1,
                macro::formatText(s.texts.msgStr[9],
                                  {std::to_string(config::FreeMemory(*s.mouseSlots, s.memoryTop))}),
                "mouse/free"),
        shown);
}

}  // namespace

std::string slotRowText(const texts::TextTables& texts, const config::MacroSlot& slot, int index) {
    // The button is the index modulo kButtonCount, so slot p * kButtonCount + b gives button b.
    const int button = index % functions::kButtonCount;
    const std::string label = functions::buttonName(texts, button);
    return label + ": " + (slot.used() ? slot.name : texts.msgStr[34]);
}

std::vector<TreeRow> buildMacroTree(const TreeSources& sources,
                                    const std::set<std::string>& collapsed) {
    // The parts go in a fixed order: functions, the PC library, then mouse memory.
    Builder b(collapsed);
    addFunctions(b, sources);
    const bool shown =
        b.parent(makeRow(TreeRowKind::Heading, 0, sources.texts.msgStr[31], "library"), true);
    addLibraryBelow(b, sources, 0, 1, shown);
    addMouse(b, sources);
    return b.take();
}

std::optional<std::string> overwriteQuestion(const texts::TextTables& texts,
                                             const config::MacroSlotTable& slots, int slot) {
    // An out-of-range slot asks nothing, just like an empty one.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return std::nullopt;
    const auto& held = slots[static_cast<std::size_t>(slot)];
    if (!held.used()) return std::nullopt;
    return macro::formatText(texts.msgStr[30], {held.name});
}

std::string cleanName(std::string_view typed, std::size_t limit) {
    std::string safe = macro::safeFileName(typed);
    // Cut after `limit` characters, never inside one.
    std::size_t characters = 0;
    std::size_t end = 0;
    // Counts characters, not bytes: after each lead byte the UTF-8 continuation bytes (10xxxxxx)
    // are skipped, so a multi-byte character counts once and is never split. With limit 3, "aé b"
    // keeps "aé " (4 bytes), which trims to "aé".
    while (end < safe.size() && characters < limit) {
        ++end;
        while (end < safe.size() && (static_cast<unsigned char>(safe[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    safe.resize(end);
    const auto first = safe.find_first_not_of(' ');
    // An empty name, a name of spaces only, or a limit of 0 gives an empty string.
    if (first == std::string::npos) return {};
    // Only spaces are trimmed, not tabs or other whitespace.
    return safe.substr(first, safe.find_last_not_of(' ') - first + 1);
}

}  // namespace tq58n::ui
