#include "macro/macro_library.h"

#include <gtest/gtest.h>

#include "macro/function_library.h"
#include "macro/macro_file.h"
#include "support/scratch_dir.h"

namespace tq58n::macro {
namespace {

class MacroLibraryTest : public ::testing::Test {
protected:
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
    ASSERT_EQ(items.size(), 3u);
    // Sorted by name: A, x-inner, y-outer; the ids tell the scan order.
    EXPECT_EQ(items[0].name, "A");
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].type, -1);
    EXPECT_EQ(items[1].name, "x-inner");
    EXPECT_EQ(items[1].id, 2);
    EXPECT_EQ(items[1].parent, 1);
    EXPECT_EQ(items[1].level, 1);
    EXPECT_EQ(items[2].name, "y-outer");
    EXPECT_EQ(items[2].id, 3);
    EXPECT_EQ(items[2].parent, 0);
}

TEST_F(MacroLibraryTest, EqualNamesAreListedNewestFirst) {
    macro(root / "1.mf", "Same", 100);
    macro(root / "2.mf", "Same", 300);
    macro(root / "3.mf", "Same", 200);
    macro(root / "4.mf", "Early", 1);
    const auto items = scanLibrary(root);
    ASSERT_EQ(items.size(), 4u);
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
    EXPECT_EQ(created->filename(), "a_b");
    EXPECT_TRUE(library.expanded(created->string()));
    EXPECT_EQ(safeFileName("\\/\":<>|?*ok"), "_________ok");
    EXPECT_FALSE(library.createFolder("a/b", 0, &error));  // exists already
    EXPECT_FALSE(library.createFolder("..", 0, &error));

    ASSERT_EQ(library.items().size(), 1u);
    const auto id = library.items()[0].id;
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
    EXPECT_EQ(jump.path, "@_INTERNAL_0");
    EXPECT_EQ(jump.desc, "Space");  // described as its button would be
    const auto& combo = libraries[0].entries[1];
    EXPECT_EQ(combo.path, (dir.path() / "library" / "combo.mf").string());
    EXPECT_EQ(combo.desc, "Three hits");
}

TEST(FunctionLibraryTest, BuiltInLibraryHasFourCategories) {
    const texts::TextTables texts;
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
            EXPECT_LE(entry.type, 26) << entry.name;
            EXPECT_FALSE(entry.desc.empty()) << entry.name;
        }
    }
}

}  // namespace
}  // namespace tq58n::macro
