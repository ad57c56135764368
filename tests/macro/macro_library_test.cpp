/*
 * Covers the macro library on disk: scanning a folder tree into a sorted list of items,
 * MacroLibrary's reload, rename, remove, folder creation and refresh after a save, and loading of
 * user and built-in function libraries from ini files. Items carry an id in scan order, a parent
 * id, a level and a kind. Files that end in .mf but fail to parse are still listed, as unreadable
 * items. Each test works under a ScratchDir, whose "Favorite" subfolder is the library root that
 * LibraryRoot returns in these tests.
 */
#include "macro/macro_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "macro/function_library.h"
#include "macro/macro_file.h"
#include "support/scratch_dir.h"

namespace tq58n::macro {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class MacroLibraryTest : public ::testing::Test {
protected:
    // Creates any missing parent folders first, then writes an empty macro of type 8 with the
    // given name and saved time.
    void macro(const std::filesystem::path& path, const std::string& name, std::int64_t saved) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_FALSE(writeMacroFile(path, name, 8, {}, saved));
    }
    test::ScratchDir dir;
    std::filesystem::path root = LibraryRoot(dir.path());
};

TEST_F(MacroLibraryTest, SubfoldersAndTheirContentsComeBeforeAFoldersOwnMacros) {
    macro(root / "A" / "inner.mf", "x-inner", 1);
    macro(root / "B.mf", "y-outer", 1);
    std::filesystem::create_directories(root);
    dir.write("Favorite/notes.txt", "not a macro");
    dir.write("Favorite/broken.mf", "too short");
    const auto items = scanLibrary(root);
    // notes.txt is left out, so four items remain: folder A, its inner macro, B.mf and broken.mf.
    ASSERT_EQ(items.size(), 4u);
    // Sorted by name: A, broken.mf, x-inner, y-outer; the ids tell the scan order (a folder's
    // files by file name: B.mf, broken.mf).
    EXPECT_EQ(items[0].name, "A");
    // Ids follow the scan: folder A is 1, its child is 2, then the root's own files by file name,
    // so B.mf is 3 and broken.mf is 4. Folders have type -1.
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].type, -1);
    EXPECT_EQ(items[1].name, "broken.mf");
    EXPECT_EQ(items[1].kind, ListKind::UnreadableFile);
    EXPECT_EQ(items[1].id, 4);
    EXPECT_EQ(items[2].name, "x-inner");
    EXPECT_EQ(items[2].id, 2);
    // A parent of 0 means the item sits directly in the root, at level 0. Items inside A have
    // parent 1 and level 1.
    EXPECT_EQ(items[2].parent, 1);
    EXPECT_EQ(items[2].level, 1);
    EXPECT_EQ(items[3].name, "y-outer");
    EXPECT_EQ(items[3].id, 3);
    EXPECT_EQ(items[3].parent, 0);
}

// Broken or foreign ".mf" files are listed under their file name, marked unreadable, wherever
// the header fails; other files stay out.
TEST_F(MacroLibraryTest, UnreadableMacroFilesAreListedUnderTheirFileName) {
    macro(root / "good.mf", "Good", 1);
    const std::string valid = readFile(root / "good.mf");
    ASSERT_GT(valid.size(), 30u);
    std::string foreignMagic = valid;
    // Byte 4 is the first character of the magic, after the 3-byte tag and the length byte.
    foreignMagic[4] = 'X';  // "X@_MF6.2_" in UTF-16
    const struct {
        const char* file;
        std::string content;
    } broken[] = {
        {"empty.mf", ""},
        {"short.mf", "too short"},                        // 9 bytes: under the smallest file
        {"foreign.mf", foreignMagic},                     // another program's magic
        {"text.mf", "just some text, not a macro file"},  // no archive string at all
        {"cut-magic.mf", valid.substr(0, 12)},            // the magic itself cut off
        {"cut-extra.mf", valid.substr(0, 24)},            // the extra string cut off
        {"cut-name.mf", valid.substr(0, 36)},             // inside the saved time or the name
        {"UPPER.MF", valid.substr(0, 20)},                // the extension in any case
    };
    for (const auto& file : broken) dir.write(("Favorite/" + std::string(file.file)), file.content);
    dir.write("Favorite/notes.txt", "not a macro");
    dir.write("Favorite/macro.mf.bak", valid);

    const auto items = scanLibrary(root);
    // Only the listed broken files plus "Good" appear. notes.txt and macro.mf.bak are skipped
    // because their names do not end in .mf.
    ASSERT_EQ(items.size(), std::size(broken) + 1);
    for (const auto& file : broken) {
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const auto& item) { return item.name == file.file; });
        ASSERT_NE(it, items.end()) << file.file;
        EXPECT_EQ(it->kind, ListKind::UnreadableFile) << file.file;
        EXPECT_EQ(it->path, (root / file.file).string());
        EXPECT_FALSE(isLoadableMacro(*it));
    }
    const auto good = std::find_if(items.begin(), items.end(),
                                   [](const auto& item) { return item.name == "Good"; });
    ASSERT_NE(good, items.end());
    EXPECT_EQ(good->kind, ListKind::LibraryFile);
    EXPECT_TRUE(isLoadableMacro(*good));
}

TEST_F(MacroLibraryTest, AnUnreadableFileCanBeDeletedButNotRenamed) {
    std::filesystem::create_directories(root);
    dir.write("Favorite/broken.mf", "too short");
    MacroLibrary library(root);
    library.reload();
    ASSERT_EQ(library.items().size(), 1u);
    const auto id = library.items()[0].id;
    // rename returns an error text on failure and "" on success. Here it must fail and leave the
    // file's bytes unchanged.
    EXPECT_NE(library.rename(id, "Fixed", 5), "");
    EXPECT_EQ(readFile(root / "broken.mf"), "too short");  // left as it was

    // Saved over with a good macro, the entry becomes a library macro.
    macro(root / "broken.mf", "Repaired", 6);
    // fileSaved re-reads just this path, so the unreadable entry is replaced in place instead of
    // being added again.
    library.fileSaved(root / "broken.mf");
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_EQ(library.items()[0].kind, ListKind::LibraryFile);
    EXPECT_EQ(library.items()[0].name, "Repaired");

    // The entry is emptied and reloaded as unreadable again, to show that remove still works on
    // such an item.
    dir.write("Favorite/broken.mf", "");
    library.reload();
    EXPECT_EQ(library.remove(library.items()[0].id), "");
    EXPECT_FALSE(std::filesystem::exists(root / "broken.mf"));
    EXPECT_TRUE(library.items().empty());
}

TEST_F(MacroLibraryTest, EqualNamesAreListedNewestFirst) {
    macro(root / "1.mf", "Same", 100);
    macro(root / "2.mf", "Same", 300);
    macro(root / "3.mf", "Same", 200);
    macro(root / "4.mf", "Early", 1);
    const auto items = scanLibrary(root);
    ASSERT_EQ(items.size(), 4u);
    // "Early" sorts before "Same". The three "Same" entries then follow newest saved time first:
    // 300, 200, 100.
    EXPECT_EQ(items[0].name, "Early");
    EXPECT_EQ(items[1].saved, 300);
    EXPECT_EQ(items[2].saved, 200);
    EXPECT_EQ(items[3].saved, 100);
}

TEST_F(MacroLibraryTest, FoldersAreCreatedRenamedAndDeletedWithSafeNames) {
    std::filesystem::create_directories(root);
    MacroLibrary library(root);
    library.reload();
    std::string error;
    const auto created = library.createFolder("a/b", 0, &error);
    ASSERT_TRUE(created) << error;
    // "a/b" becomes the folder "a_b", and the new folder is shown expanded.
    EXPECT_EQ(created->filename(), "a_b");
    EXPECT_TRUE(library.expanded(created->string()));
    EXPECT_EQ(safeFileName("\\/\":<>|?*ok"), "_________ok");
    // A second create with the same name fails because "a_b" exists. ".." is refused outright.
    EXPECT_FALSE(library.createFolder("a/b", 0, &error));  // exists already
    EXPECT_FALSE(library.createFolder("..", 0, &error));

    ASSERT_EQ(library.items().size(), 1u);
    const auto id = library.items()[0].id;
    // The new name goes through the same character replacement, so "c:d" becomes "c_d".
    EXPECT_EQ(library.rename(id, "c:d", 0), "");
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_EQ(library.items()[0].name, "c_d");
    EXPECT_EQ(library.remove(library.items()[0].id), "");
    EXPECT_TRUE(library.items().empty());
}

TEST_F(MacroLibraryTest, SavedFilesAreRefreshedOrAdded) {
    macro(root / "a.mf", "first", 1);
    MacroLibrary library(root);
    library.reload();
    macro(root / "a.mf", "renamed", 2);
    // An existing path updates its entry in place and keeps the count at 1. A new path is appended
    // with the next id, 2.
    library.fileSaved(root / "a.mf");
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_EQ(library.items()[0].name, "renamed");
    macro(root / "b.mf", "second", 3);
    library.fileSaved(root / "b.mf");
    ASSERT_EQ(library.items().size(), 2u);
    EXPECT_EQ(library.items()[1].id, 2);
}

TEST_F(MacroLibraryTest, UserLibrariesListTheirTaggedSections) {
    std::filesystem::create_directories(dir.path() / "library");
    dir.write("library/games.ini",
              "[DB]\nname=Games\ntag=G\n"
              "[G0]\nname=Jump\ntype=5\nop1=0\nop2=44\n"
              "[G1]\nname=Combo\npath=combo.mf\ndesc=Three hits\n"
              "[G3]\nname=Unreached\n");
    dir.write("library/untagged.ini", "[DB]\nname=No tag\n[0]\nname=x\n");
    const texts::TextTables texts;
    const auto libraries = loadUserLibraries(dir.path() / "library", texts);
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0].name, "Games");
    ASSERT_EQ(libraries[0].entries.size(), 2u);
    const auto& jump = libraries[0].entries[0];
    EXPECT_EQ(jump.type, 5);
    EXPECT_EQ(jump.p2, 44);
    // An entry without a path gets an internal path numbered by its index. Its description comes
    // from the text tables for op2, not from a desc key.
    EXPECT_EQ(jump.path, "@_INTERNAL_0");
    EXPECT_EQ(jump.desc, "Space");  // described as its button would be
    const auto& combo = libraries[0].entries[1];
    // A relative path is resolved against the library folder.
    EXPECT_EQ(combo.path, (dir.path() / "library" / "combo.mf").string());
    EXPECT_EQ(combo.desc, "Three hits");
}

TEST(FunctionLibraryTest, BuiltInLibraryHasFourCategories) {
    const texts::TextTables texts;
    // Even a missing file yields the four categories, each one empty.
    const auto missing = loadBuiltinLibrary("/nonexistent/bulitin.ini", texts);
    ASSERT_EQ(missing.size(), 4u);
    for (const auto& category : missing) EXPECT_TRUE(category.entries.empty());

    // The shipped file offers something in every category, and every function it names is one
    // the mouse knows.
    const auto shipped =
        loadBuiltinLibrary(std::filesystem::path(TQ58N_DATA_DIR) / "bulitin.ini", texts);
    ASSERT_EQ(shipped.size(), 4u);
    EXPECT_EQ(shipped[0].name, "Advanced");
    for (const auto& category : shipped) {
        EXPECT_FALSE(category.entries.empty()) << category.section;
        for (const auto& entry : category.entries) {
            EXPECT_GT(entry.type, 0) << entry.name;
            // Each shipped function type must fall between 1 and 26 and have a description.
            EXPECT_LE(entry.type, 26) << entry.name;
            EXPECT_FALSE(entry.desc.empty()) << entry.name;
        }
    }
}

}  // namespace
}  // namespace tq58n::macro
