// Per-application profile switching against the virtual mouse.

#include "app/profile_switcher.h"

#include <gtest/gtest.h>

#include "app/foreground_program.h"
#include "config/sync_rig.h"

namespace tq58n::app {
namespace {

class ScriptedForeground final : public platform::ForegroundSource {
public:
    int fd() const override { return -1; }
    bool available() const override { return true; }
    std::vector<platform::ForegroundWindow> takeChanges() override { return {}; }
    platform::ForegroundWindow current() override { return window; }
    platform::ForegroundWindow window;
};

class ForegroundSwitching : public test::LoadedMouseTest {
protected:
    void SetUp() override {
        LoadedMouseTest::SetUp();
        rig.sync.clickProfile(0);
        mouse->traffic().clear();
    }
    void link(int profile, std::string path, bool enabled = true) {
        rig.model.update(config::model_change::kApplications, [&](config::ConfigurationModel& m) {
            m.profiles[static_cast<std::size_t>(profile)].application = {"", std::move(path),
                                                                         enabled};
        });
    }
    // Brings a new window of the executable to the front and gives the profiles selected.
    std::vector<int> focus(const std::string& executable) {
        foreground.window = {++nextWindow, executable};
        mouse->traffic().clear();
        switcher.OnForegroundTick();
        std::vector<int> selected;
        for (const auto& request : mouse->traffic().requests()) {
            if (request[1] == 4 && request[2] == 3) selected.push_back(request[3]);
        }
        return selected;
    }
    int current() {
        return rig.model.read([](const auto& m) { return m.currentProfile; });
    }

    ScriptedForeground foreground;
    ProfileSwitcher switcher{foreground, rig.model, rig.sync};
    std::uint64_t nextWindow = 100;
};

TEST_F(ForegroundSwitching, LowestMatchingEntryWins) {
    link(3, "/usr/games/alpha");
    link(2, "C:\\Games\\alpha");
    EXPECT_EQ(focus("alpha"), std::vector<int>{2});
    EXPECT_EQ(current(), 2);
}

TEST_F(ForegroundSwitching, EntriesThatMayNotSelect) {
    link(1, "/opt/off/game", false);  // flag 0
    link(2, "/opt/disabled/game");
    rig.sync.toggleProfileEnabled(2);  // profile switched off in the mouse
    link(3, "/opt/Alpha");
    link(4, "/opt/Alpha.exe");
    EXPECT_EQ(focus("game"), std::vector<int>{});
    EXPECT_EQ(focus("alpha"), std::vector<int>{});  // case counts
    EXPECT_EQ(focus("a.exe"), std::vector<int>{});  // not a whole file name of the path
    EXPECT_EQ(focus("unlisted"), std::vector<int>{});
    EXPECT_EQ(focus(""), std::vector<int>{});
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(focus("Alpha.exe"), std::vector<int>{4});
}

TEST_F(ForegroundSwitching, OneDecisionPerForegroundChange) {
    link(1, "/usr/bin/game");
    EXPECT_EQ(focus("game"), std::vector<int>{1});
    // Another window of the same application: already the current profile.
    EXPECT_EQ(focus("game"), std::vector<int>{});

    // The user goes back to profile 0 by hand while the game stays in front: no switch back
    // until another window has come to the front and the game returns.
    rig.sync.clickProfile(0);
    mouse->traffic().clear();
    switcher.OnForegroundTick();
    EXPECT_TRUE(mouse->traffic().requests().empty());
    foreground.window = {};  // no foreground window
    switcher.OnForegroundTick();
    EXPECT_EQ(focus("/proc/path/to/game"), std::vector<int>{1});  // a path counts by its name
}

TEST_F(ForegroundSwitching, WithoutAMouseTheProfileStillChanges) {
    link(1, "/usr/bin/game");
    mouse->unplug();
    EXPECT_EQ(focus("game"), std::vector<int>{});
    EXPECT_EQ(current(), 1);
}

}  // namespace
}  // namespace tq58n::app

namespace tq58n::app {
namespace {

TEST(ForegroundProgram, WindowsProgramsUnderWineAreNamedByTheirExecutable) {
    using Arguments = std::vector<std::string>;
    struct Case {
        std::string executable;
        Arguments commandLine;
        std::string appId;
        bool flatpak;
        std::string name;
    };
    const Case cases[] = {
        // Proton under Steam: the loader runs the game under its Windows path.
        {"wine64-preloader",
         {R"(Z:\home\ann\.local\share\Steam\steamapps\common\Foo\Game.exe)"},
         "steam_app_1234",
         false,
         "Game.exe"},
        {"wine-preloader",
         {R"(C:\Program Files (x86)\Bar\bar.EXE)", "-dx11"},
         "",
         false,
         "bar.EXE"},
        // Started as "wine64 /path/Game.exe" before Wine renamed the process.
        {"wine64",
         {"/usr/bin/wine64", "/home/ann/Games/Foo/Launcher.exe"},
         "",
         false,
         "Launcher.exe"},
        // A loader without a Windows program is named as itself.
        {"wine64", {"wine64", "--version"}, "", false, "wine64"},
        // Native programs keep their executable, whatever their arguments.
        {"firefox-esr",
         {"/usr/lib/firefox-esr/firefox-esr", "setup.exe"},
         "firefox-esr",
         false,
         "firefox-esr"},
        // A Flatpak program: its app id names its exported launcher.
        {"firefox",
         {"/app/lib/firefox/firefox"},
         "org.mozilla.firefox",
         true,
         "org.mozilla.firefox"},
        {"firefox", {"/app/lib/firefox/firefox"}, std::string(300, 'a'), true, "firefox"},
        // A process that has gone: nothing to switch to.
        {"", {}, "org.example.Gone", false, ""},
    };
    for (const Case& c : cases) {
        const platform::ProcessFacts facts{c.executable, c.commandLine, c.flatpak};
        EXPECT_EQ(foregroundProgramName(facts, c.appId), c.name) << c.executable;
    }
}

TEST(ForegroundProgram, OnlyTheCompositorsCurrentOwnerIsHeard) {
    const std::vector<std::string> owners = {":1.7", ""};  // GNOME Shell runs, KWin does not
    EXPECT_TRUE(fromCompositor(":1.7", owners));
    EXPECT_FALSE(fromCompositor(":1.8", owners));  // any other client of the bus
    EXPECT_FALSE(fromCompositor("", owners));
    EXPECT_FALSE(fromCompositor(":1.7", std::vector<std::string>{"", ""}));  // none runs
}

}  // namespace
}  // namespace tq58n::app
