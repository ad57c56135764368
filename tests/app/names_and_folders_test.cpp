// Display names of applications, the desktop's entries, and the XDG folders.

#include <gtest/gtest.h>

#include <map>

#include "app/app_display_name.h"
#include "app/desktop_entries.h"
#include "app/folders.h"
#include "app/xdg_folders.h"
#include "support/scratch_dir.h"

namespace tq58n::app {
namespace {

TEST(AppDisplayName, FileNameOrTheDesktopsDescription) {
    // Knows two paths. Any other path gets an empty description, so the file name is used.
    const DescriptionLookup knows = [](const std::string& path) -> std::string {
        if (path == "C:\\Games\\Alpha.EXE") return "Alpha Strike";
        if (path == "/usr/bin/steam") return "Steam";
        return "";
    };
    struct Case {
        const char* path;
        const char* name;
        bool looksUp;
    };
    // Only paths ending in .exe, in any case, or with no extension are looked up. A leading dot as
    // in .hidden counts as no extension, while .sh is not looked up. An empty description falls
    // back to the file name without its extension.
    const Case cases[] = {
        {"C:\\Games\\Alpha.EXE", "Alpha Strike", true},  // extension compared lower-cased
        {"C:\\Games\\Beta.exe", "Beta", true},
        {"/usr/bin/steam", "Steam", true},
        {"/opt/tool/run", "run", true},  // no extension: a native executable, unknown here
        {"C:\\tools\\run", "run", true},
        {"/home/me/.local/bin/run", "run", true},  // a dot in a folder is no extension
        {"/home/me/play.sh", "play", false},
        {"/home/me/.hidden", ".hidden", true},
        {"game.exe", "game", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Set by the wrapper, so each case also checks whether a lookup was made.
        bool asked = false;
        EXPECT_EQ(AppDisplayName(c.path,
                                 [&](const std::string& p) {
                                     asked = true;
                                     return knows(p);
                                 }),
                  c.name);
        EXPECT_EQ(asked, c.looksUp);
    }
}

TEST(DesktopEntries, NamesProgramsByPathCommandAndTryExec) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "home/apps");
    std::filesystem::create_directories(dir.path() / "system/apps/sub");
    dir.write("home/apps/game.desktop",
              "[Desktop Entry]\nType=Application\nName=My Game\nExec=\"/opt/My Game/game\" %U\n");
    dir.write("system/apps/game.desktop",
              "[Desktop Entry]\nType=Application\nName=Hidden By Home\nExec=/opt/other\n");
    dir.write("system/apps/sub/steam.desktop",
              "[Desktop Entry]\nName=Steam\nExec=env STEAM_X=1 steam %U\n");
    dir.write("system/apps/tool.desktop",
              "[Desktop Entry]\nName=Tool\nExec=sh -c tool\nTryExec=/usr/bin/tool\n");
    dir.write("system/apps/gone.desktop",
              "[Desktop Entry]\nName=Gone\nHidden=true\nExec=/usr/bin/gone\n");
    dir.write("system/apps/link.desktop",
              "[Desktop Entry]\nType=Link\nName=Web\nExec=/usr/bin/web\n");

    // Folders are read in order. A personal entry with the same file name hides the system one,
    // and subfolders are scanned too.
    const auto index =
        DesktopEntryIndex::scan({dir.path() / "home/apps", dir.path() / "system/apps"});
    EXPECT_EQ(index.describe("/opt/My Game/game"), "My Game");
    EXPECT_EQ(index.describe("/opt/other"), "");  // its entry is hidden by the personal one
    // The program comes after env and its assignments, and the bare name steam still matches
    // /usr/bin/steam.
    EXPECT_EQ(index.describe("/usr/bin/steam"), "Steam");
    // The Exec is sh -c, so TryExec names the program.
    EXPECT_EQ(index.describe("/usr/bin/tool"), "Tool");
    EXPECT_EQ(index.describe("/usr/bin/gone"), "");
    // Entries with Hidden=true or of type Link name nothing.
    EXPECT_EQ(index.describe("/usr/bin/web"), "");
    // env and its NAME=value words are skipped, and the quoted path keeps its space.
    EXPECT_EQ(DesktopEntryIndex::programOf("/usr/bin/env A=1 B=2 \"/x y/z\" --flag"), "/x y/z");
}

Environment environmentOf(std::map<std::string, std::string> variables) {
    // Looks up a copy of the map; a missing name gives nullopt.
    return [variables](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(XdgFolders, DocumentsFromUserDirsOrTheHomeFolder) {
    test::ScratchDir dir;
    const std::string home = dir.path().string();
    const auto env = environmentOf({{"HOME", home}});
    // With no user-dirs.dirs, the folder is Documents under HOME, and the data folder is a fixed
    // name beneath it.
    EXPECT_EQ(documentsFolder(env), dir.path() / "Documents");
    EXPECT_EQ(dataFolder(env), dir.path() / "Documents" / "KALDOR TQ-58N");

    std::filesystem::create_directories(dir.path() / ".config");
    dir.write(".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // $HOME in the file is replaced with HOME's value.
    EXPECT_EQ(documentsFolder(env), dir.path() / "Dokumente");

    std::filesystem::create_directories(dir.path() / "cfg");
    dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    // XDG_CONFIG_HOME is read in place of HOME/.config.
    EXPECT_EQ(documentsFolder(environmentOf({{"HOME", home}, {"XDG_CONFIG_HOME", home + "/cfg"}})),
              "/srv/docs");
}

TEST(XdgFolders, ApplicationAndRuntimeFolders) {
    // With only HOME, the personal folder comes first, then the two default system folders.
    EXPECT_EQ(applicationFolders(environmentOf({{"HOME", "/home/me"}})),
              (std::vector<std::filesystem::path>{"/home/me/.local/share/applications",
                                                  "/usr/local/share/applications",
                                                  "/usr/share/applications"}));
    // The relative entry is dropped and the trailing slash makes no difference.
    EXPECT_EQ(
        applicationFolders(environmentOf(
            {{"HOME", "/home/me"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a:relative:/b/"}})),
        (std::vector<std::filesystem::path>{"/d/applications", "/a/applications",
                                            "/b/applications"}));
    EXPECT_EQ(runtimeFolder(environmentOf({{"XDG_RUNTIME_DIR", "/run/user/1000"}})),
              std::filesystem::path("/run/user/1000"));
    // With no XDG_RUNTIME_DIR there is no runtime folder.
    EXPECT_EQ(runtimeFolder(environmentOf({})), std::nullopt);
}

TEST(Folders, ProgramFolderInstalledOrSourceTree) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "prefix/bin");
    std::filesystem::create_directories(dir.path() / "prefix/share/tq58n");
    const auto exe = dir.path() / "prefix/bin/tq58n";
    // Without language.ini under share/tq58n beside bin, the source data folder is used.
    EXPECT_EQ(programFolder(exe, "/src/data"), "/src/data");
    dir.write("prefix/share/tq58n/language.ini", "");
    EXPECT_EQ(programFolder(exe, "/src/data"), dir.path() / "prefix/share/tq58n");

    // Creates the Favorite and library folders under the given folder.
    createDataFolders(dir.path() / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data/Favorite"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data/library"));
}

}  // namespace
}  // namespace tq58n::app
