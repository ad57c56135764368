// set.ini: defaults, the absent marker, derived names and what a save writes.

#include "app/settings.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace tq58n::app {
namespace {

// Names an entry by its path with a visible prefix, so a test can tell a derived name such as
// "named:/usr/bin/game" from one read from the file.
std::string namedByPath(const std::string& path) {
    return "named:" + path;
}

// Parses text in memory with empty text tables, so no file is touched.
Settings load(std::string_view text) {
    return LoadSettings(ini::IniDocument::parse(text), texts::TextTables{}, namedByPath);
}

TEST(Settings, EmptyFileGivesTheDefaults) {
    const Settings settings = load("");
    EXPECT_EQ(settings.language, 1033);
    EXPECT_TRUE(settings.osd);
    EXPECT_TRUE(settings.disableAcceleration);
    EXPECT_EQ(settings.hotkey, 68);
    // Each of the five entries starts disabled, with no path, named by its 1-based number.
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_FALSE(settings.applications[n].enabled);
        EXPECT_EQ(settings.applications[n].path, "");
        EXPECT_EQ(settings.applications[n].name, "Profile " + std::to_string(n + 1));
    }
}

TEST(Settings, AbsentMarkerAndEmptyValuesMeanNoApplication) {
    struct Case {
        const char* what;
        const char* text;
        const char* path;
        const char* name;
    };
    // Section and key names match in any case ("[qvx]", "APP2"); the "@_NOSTR_" marker or an empty
    // value means no path, and index 2 then falls back to "Profile 3" unless a name key gives one;
    // the namer runs only when a path exists and the name key is absent or holds the marker, while
    // an empty name value stays empty.
    const Case cases[] = {
        {"key absent", "[QVX]\n", "", "Profile 3"},
        {"marker as value", "[QVX]\napp2=@_NOSTR_\n", "", "Profile 3"},
        {"empty value", "[qvx]\nAPP2=\n", "", "Profile 3"},
        {"empty value, name kept", "[QVX]\napp2=\napp_name2=Racing\n", "", "Racing"},
        {"marker name counts as absent", "[QVX]\napp2=/usr/bin/game\napp_name2=@_NOSTR_\n",
         "/usr/bin/game", "named:/usr/bin/game"},
        {"path without a name key", "[QVX]\napp2=/usr/bin/game\n", "/usr/bin/game",
         "named:/usr/bin/game"},
        {"empty name is a name", "[QVX]\napp2=/usr/bin/game\napp_name2=\n", "/usr/bin/game", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = load(c.text).applications[2];
        EXPECT_EQ(entry.path, c.path);
        EXPECT_EQ(entry.name, c.name);
    }
}

TEST(Settings, IntegersFlagsAndLongValues) {
    const Settings settings = load(
        "[QVX]\nosd=0\ndisable_acc=0\nhotkey=87\napp_enable0=1\n"
        "app_enable1=2\napp0=/a\napp1=/b\napp_name3=" +
        std::string(1200, 'x') + "\n");
    EXPECT_FALSE(settings.osd);
    EXPECT_FALSE(settings.disableAcceleration);
    EXPECT_EQ(settings.hotkey, 87);
    EXPECT_TRUE(settings.applications[0].enabled);
    // The value 2 does not enable the entry; only 1 does.
    EXPECT_FALSE(settings.applications[1].enabled);  // only 1 switches an entry on
    // A name of 1200 characters loads as 999, so long values are cut.
    EXPECT_EQ(settings.applications[3].name.size(), 999u);
    // A language value that is not a number loads as 0.
    EXPECT_EQ(loadLanguageId(ini::IniDocument::parse("[QVX]\nlanguage=abc\n")), 0);
}

TEST(Settings, SaveWritesAllFifteenApplicationKeysAndKeepsTheRest) {
    test::ScratchDir dir;
    const auto file =
        dir.write("set.ini", "; mine\n[QVX]\nlanguage=1041\nextra=kept\n[Other]\nx=1\n");
    Settings settings = load("");
    settings.osd = false;
    settings.applications[1] = {"Game", "/usr/games/game", true};
    settings.applications[2] = {"Two\nlines", "/tmp/evil\r\n[QVX]\napp_enable0=1", false};
    // An empty string from SaveSettings means success.
    ASSERT_EQ(SaveSettings(file, settings), "");

    // Existing lines, comments and other sections stay in place, with the QVX keys written after
    // the kept ones; carriage returns and line feeds in values become spaces, so "\r\n" turns into
    // two spaces and the injected section and key stay inside one value.
    const std::string expected =
        "; mine\n[QVX]\nlanguage=1041\nextra=kept\nosd=0\ndisable_acc=1\nhotkey=68\n"
        "app_enable0=0\napp0=\napp_name0=Profile 1\n"
        "app_enable1=1\napp1=/usr/games/game\napp_name1=Game\n"
        "app_enable2=0\napp2=/tmp/evil  [QVX] app_enable0=1\napp_name2=Two lines\n"
        "app_enable3=0\napp3=\napp_name3=Profile 4\n"
        "app_enable4=0\napp4=\napp_name4=Profile 5\n"
        "[Other]\nx=1\n";
    EXPECT_EQ(test::ScratchDir::read(file), expected);

    const Settings back =
        LoadSettings(ini::IniDocument::load(file), texts::TextTables{}, namedByPath);
    // The injected app_enable0 never became a key, so entry 0 reads back disabled.
    EXPECT_FALSE(back.applications[0].enabled);
    EXPECT_EQ(back.applications[1].path, "/usr/games/game");
    EXPECT_EQ(back.language, 1041);
}

TEST(Settings, LanguageSwitchIsStoredUnchecked) {
    test::ScratchDir dir;
    const auto file = dir.path() / "set.ini";
    // The text is stored as given without checking it is a number; "jp" is written and then reads
    // back as 0.
    ASSERT_EQ(storeLanguageId(file, "1041"), "");
    EXPECT_EQ(loadLanguageId(ini::IniDocument::load(file)), 1041);
    ASSERT_EQ(storeLanguageId(file, "jp"), "");
    EXPECT_EQ(loadLanguageId(ini::IniDocument::load(file)), 0);
}

}  // namespace
}  // namespace tq58n::app
