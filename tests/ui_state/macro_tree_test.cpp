// The tree of the function list window and the macro editor.

#include "ui/state/macro_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ui/state/favorite_copy.h"
#include "ui/state/macro_catalogue.h"

namespace tq58n::ui {
namespace {

// Builds one function category holding one mouse function, a library folder (id 1) with one macro
// file inside it (parent 1, level 1), and one used mouse slot at index 4.
class MacroTree : public testing::Test {
protected:
    MacroTree() {
        macro::FunctionCategory mouse;
        mouse.name = mouse.section = "Mouse";
        macro::MacroListItem click;
        click.name = "Right click";
        click.path = "@_INTERNAL_1";
        click.type = 4;
        click.p1 = 2;
        click.kind = macro::ListKind::Function;
        mouse.entries.push_back(click);
        functions_.push_back(mouse);
        macro::MacroListItem folder;
        folder.name = "Games";
        folder.path = "/lib/Games";
        folder.type = -1;
        folder.id = 1;
        folder.kind = macro::ListKind::LibraryFolder;
        library_.push_back(folder);
        macro::MacroListItem file;
        file.name = "Combo";
        file.path = "/lib/Games/Combo.mf";
        file.size = 40;
        file.type = 9;
        file.parent = 1;
        file.level = 1;
        file.id = 2;
        library_.push_back(file);
        // The tree test expects this slot's drag item as {10, 0x21, 0x04, 0}: the type comes
        // first, then the entry 0x421 split into its low byte 0x21 and its high byte 0x04.
        auto& burst = slots_[4];  // profile 1, Side1
        burst.name = "Burst";
        burst.start = 0x400;
        burst.entry = 0x421;
        burst.length = 10;
        burst.type = 10;
    }

    std::vector<TreeRow> rows(const std::set<std::string>& collapsed = {}) {
        const TreeSources sources{
            texts_,  functions_, library_,
            &slots_, 0x7FF,      [](std::int64_t) { return CivilTime{2026, 12, 3, 9, 5}; }};
        return buildMacroTree(sources, collapsed);
    }

    // Returns the first row whose display text matches; the expectation reports when no row has
    // that text.
    const TreeRow& rowWithText(const std::vector<TreeRow>& all, const std::string& text) {
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const TreeRow& row) { return row.text == text; });
        EXPECT_NE(it, all.end()) << text;
        return *it;
    }

    texts::TextTables texts_;
    std::vector<macro::FunctionCategory> functions_;
    std::vector<macro::MacroListItem> library_;
    config::MacroSlotTable slots_{};
};

// A function row drags {type, p1}. A library file is one level deeper than its library item and
// drags only its type. Its detail joins the formatted time and its size in bytes.
TEST_F(MacroTree, RowsShowWhatTheyAreAndCarryTheirAssignment) {
    const auto all = rows();
    const auto& function = rowWithText(all, "Right click");
    EXPECT_EQ(function.dragItem, (functions::ButtonAssignment{4, 2, 0, 0}));

    const auto& file = rowWithText(all, "Combo");
    EXPECT_EQ(file.level, 2);
    EXPECT_EQ(file.detail, "2026/12/03 - 09:05     40 bytes");
    EXPECT_EQ(file.dragItem, (functions::ButtonAssignment{9, 0, 0, 0}));
    EXPECT_EQ(file.path, "/lib/Games/Combo.mf");

    const auto& used = rowWithText(all, "Side1: Burst");
    EXPECT_EQ(used.slot, 4);
    EXPECT_EQ(used.dragItem, (functions::ButtonAssignment{10, 0x21, 0x04, 0}));
    // An empty slot is still listed as a row but carries nothing to drag.
    const auto& empty = rowWithText(all, "Side2: Empty");
    EXPECT_FALSE(empty.dragItem);

    // Category headings carry no drag item. The list always ends with the free-memory row, whose
    // text starts with "free memory: ".
    EXPECT_FALSE(rowWithText(all, "Function lbrary").dragItem);
    EXPECT_EQ(all.back().kind, TreeRowKind::FreeMemory);
    EXPECT_EQ(all.back().text.rfind("free memory: ", 0), 0u);
}

// An unreadable file is listed greyed with the "invalid format !!" detail and cannot be dragged.
// It keeps its library id and path so that it can still be deleted, and the readable file beside
// it is not greyed.
TEST_F(MacroTree, AnUnreadableFileIsGreyedAndCannotBeDragged) {
    macro::MacroListItem broken;
    broken.name = "broken.mf";
    broken.path = "/lib/Games/broken.mf";
    broken.parent = 1;
    broken.level = 1;
    broken.id = 3;
    broken.kind = macro::ListKind::UnreadableFile;
    library_.push_back(broken);

    const auto all = rows();
    const auto& row = rowWithText(all, "broken.mf");
    EXPECT_EQ(row.kind, TreeRowKind::UnreadableFile);
    EXPECT_TRUE(row.greyed);
    EXPECT_EQ(row.detail, "invalid format !!");
    EXPECT_FALSE(row.dragItem);
    EXPECT_EQ(row.level, 2);
    EXPECT_EQ(row.libraryId, 3);  // so that it can be deleted
    EXPECT_EQ(row.path, "/lib/Games/broken.mf");
    EXPECT_FALSE(rowWithText(all, "Combo").greyed);
}

// The collapse key is "library/" followed by the item's path, so the folder "/lib/Games" becomes
// "library//lib/Games". The folder row is marked as not expanded, and its file disappears.
TEST_F(MacroTree, CollapsedRowsHideTheirChildren) {
    const auto open = rows();
    const auto closed = rows({"library//lib/Games"});
    EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](auto& r) { return r.text == "Combo"; }));
    EXPECT_FALSE(
        std::any_of(closed.begin(), closed.end(), [](auto& r) { return r.text == "Combo"; }));
    EXPECT_FALSE(rowWithText(closed, "Games").expanded);
}

// With no slot table, no mouse-slot rows are built at all.
TEST_F(MacroTree, NoMouseNoMouseMemory) {
    const TreeSources sources{texts_, functions_, library_, nullptr, 0, {}};
    const auto all = buildMacroTree(sources, {});
    EXPECT_TRUE(std::none_of(all.begin(), all.end(),
                             [](auto& r) { return r.kind == TreeRowKind::MouseSlot; }));
}

// Only a slot that holds a macro asks before overwriting, quoting the macro's name. An empty slot
// (3) and an index past the table (99) give no question.
TEST_F(MacroTree, StoringIntoAUsedSlotAsksFirst) {
    EXPECT_EQ(overwriteQuestion(texts_, slots_, 4), "Overwrite macro 'Burst' ?");
    EXPECT_EQ(overwriteQuestion(texts_, slots_, 3), std::nullopt);
    EXPECT_EQ(overwriteQuestion(texts_, slots_, 99), std::nullopt);
}

TEST(MacroNames, ForbiddenCharactersBecomeUnderscoresAndLengthIsCut) {
    const struct {
        std::string typed;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"a\\b/c\"d:e<f>g|h?i*j", 40, "a_b_c_d_e_f_g_h_i_j"},
        {"Sixteen letters!", 15, "Sixteen letters"},
        {"  spaced  ", 15, "spaced"},
        {"マクロの名前です", 4, "マクロの"},
        {"   ", 15, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanName(c.typed, c.limit), c.expected) << c.typed;
}

// The path is the cleaned name plus ".mf". When that file exists, " (2)", " (3)" and so on are
// appended until a free name is found. The temporary folder is emptied before and after, so files
// left by an earlier run cannot change the result.
TEST(MacroNames, ANewMacroNeverTakesAnExistingFile) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "new-macro-path";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(newMacroPath(folder, "Combo"), folder / "Combo.mf");
    std::ofstream(folder / "Combo.mf") << "x";
    EXPECT_EQ(newMacroPath(folder, "Combo"), folder / "Combo (2).mf");
    std::ofstream(folder / "Combo (2).mf") << "x";
    EXPECT_EQ(newMacroPath(folder, "Combo"), folder / "Combo (3).mf");
    EXPECT_EQ(newMacroPath(folder, "a/b"), folder / "a_b.mf");
    std::filesystem::remove_all(folder);
}

// Only rows that hold a macro offer a copy into the PC library.
TEST_F(MacroTree, OnlyMacrosAreOfferedAsFavorites) {
    // A function entry whose path is an .mf file counts as a ready-made macro and is offered as a
    // library macro file.
    macro::MacroListItem ready;
    ready.name = "Burst fire";
    ready.path = "/usr/share/tq58n/burst.mf";
    ready.kind = macro::ListKind::Function;
    functions_.front().entries.push_back(ready);
    const auto all = rows();

    const auto file = favoriteOffer(texts_, rowWithText(all, "Burst fire"), &slots_);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->source, FavoriteSource::LibraryMacroFile);
    EXPECT_EQ(file->menuText, "Add \"Burst fire\" to favorite...");

    // A used slot is offered by its macro's name, but only when the slot table is given.
    const auto slot = favoriteOffer(texts_, rowWithText(all, "Side1: Burst"), &slots_);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->source, FavoriteSource::MouseSlot);
    EXPECT_EQ(slot->name, "Burst");
    EXPECT_FALSE(favoriteOffer(texts_, rowWithText(all, "Side1: Burst"), nullptr));

    // A plain function, a macro file already in the library, a folder and an empty slot get no
    // offer.
    for (const char* text : {"Right click", "Combo", "Games", "Side2: Empty"}) {
        EXPECT_FALSE(favoriteOffer(texts_, rowWithText(all, text), &slots_)) << text;
    }
}

}  // namespace
}  // namespace tq58n::ui
