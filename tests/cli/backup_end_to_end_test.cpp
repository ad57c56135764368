// tq58nctl backup and restore between two virtual mice, with set.ini in a home of the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;

// Fixture built on StateFolderTest, which supplies dir_, state() and virtualMouse(). It gives
// every run a home of its own, so the tool reads and writes set.ini only inside the test's folder.
class BackupEndToEnd : public StateFolderTest {
protected:
    void SetUp() override {
        StateFolderTest::SetUp();
        // run() points XDG_CONFIG_HOME at this folder, so it is created before any test runs the
        // tool.
        std::filesystem::create_directories(home() / ".config");
    }
    std::filesystem::path home() const { return dir_ / "home"; }
    std::filesystem::path settings() const { return home() / "Documents/KALDOR TQ-58N/set.ini"; }
    // Runs the tool with HOME and the XDG variables pointing into dir_. XDG_DATA_DIRS names
    // dir_/none, a folder that no test creates.
    ToolResult run(const std::vector<std::string>& args) const {
        return runTool(
            args, {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / ".config").string(),
                   "XDG_DATA_HOME=" + (home() / ".local/share").string(),
                   "XDG_DATA_DIRS=" + (dir_ / "none").string()});
    }
    // Parses the virtual mouse's state file `name` and returns its "memory" member. Comparing two
    // results compares two whole mouse memories.
    nlohmann::json memoryOf(const std::string& name) const {
        std::ifstream in(state(name));
        return nlohmann::json::parse(in)["memory"];
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
};

// Changes a DPI level, a button and three raw bytes at 0x1800 on the default mouse, then adds an
// application link to set.ini. It backs that up, swaps in another set.ini and restores onto a
// second mouse.
TEST_F(BackupEndToEnd, RestoreOnAnotherMouseMakesBothMemoriesIdentical) {
    ASSERT_EQ(run({virtualMouse(), "dpi", "set", "1", "800", "1600"}).exitCode, 0);
    ASSERT_EQ(run({virtualMouse(), "button", "0", "side1", "key", "ctrl+a"}).exitCode, 0);
    ASSERT_EQ(run({virtualMouse(), "write", "0x1800", "1", "2", "3"}).exitCode, 0);
    std::filesystem::create_directories(settings().parent_path());
    // This application entry is what the restore must later put back into the other PC's set.ini.
    std::ofstream(settings()) << "[QVX]\napp_enable1=1\napp1=/usr/games/racer\napp_name1=Racer\n";

    const auto backup = run({virtualMouse(), "backup", file("b.bf")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_THAT(backup.out, HasSubstr("Backed up 8192 bytes"));
    // The expected size is 4 + 16 + 4 + 8192 = 8216, plus 60, 10, 32 and 72, which gives 8390
    // bytes. The 8192 is the same count the backup message reports.
    EXPECT_EQ(std::filesystem::file_size(file("b.bf")),
              4 + 16 + 4 + 8192 + 5 * 12 + 2 * std::string("Racer").size() +
                  2 * std::string("/usr/games/racer").size() +
                  4 * 2 * std::string("Profile 1").size());
    // The other PC: its own settings, no links.
    std::ofstream(settings()) << "[QVX]\nosd=0\n";

    // virtualMouse("n.state") is a second state file, so the restore goes to a different mouse
    // from the one backed up.
    const auto restore = run({virtualMouse("n.state"), "--json", "restore", file("b.bf"), "--yes"});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    const auto result = nlohmann::json::parse(restore.out);
    EXPECT_EQ(result["memory_size"], 8192);
    EXPECT_EQ(result["older_version"], false);
    // Equal memories cover every change made before the backup, the raw bytes at 0x1800 included.
    EXPECT_EQ(memoryOf("n.state"), memoryOf("m.state"));

    const auto show = nlohmann::json::parse(run({virtualMouse("n.state"), "--json", "show"}).out);
    EXPECT_EQ(show["dpi"]["levels"][1]["y"], 1600);
    std::ifstream in(settings());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The restore merges into set.ini rather than replacing it: the other PC's own key stays, and
    // the backed-up application entry is added.
    EXPECT_THAT(text, HasSubstr("osd=0\n"));
    EXPECT_THAT(text, HasSubstr("app_enable1=1\napp1=/usr/games/racer\napp_name1=Racer\n"));
}

// Checks the cases where the tool refuses or asks first; each of them exits with status 1.
TEST_F(BackupEndToEnd, RefusalsAndQuestions) {
    ASSERT_EQ(run({virtualMouse(), "backup", file("b.bf")}).exitCode, 0);
    const auto again = run({virtualMouse(), "backup", file("b.bf")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_THAT(again.err, HasSubstr("already exists; give --force"));
    // --force lets a backup replace an existing file.
    EXPECT_EQ(run({virtualMouse(), "backup", "--force", file("b.bf")}).exitCode, 0);

    // Without --yes the question is asked; no answer (standard input is empty) means No.
    const auto asked = run({virtualMouse("n.state"), "restore", file("b.bf")});
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_THAT(asked.err, HasSubstr("Current setting will be overwritten !! continue?"));

    std::ofstream(file("foreign.bf")) << "not a backup";
    const auto foreign = run({virtualMouse("n.state"), "restore", file("foreign.bf"), "--yes"});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_THAT(foreign.err, HasSubstr("invalid format !!"));

    const auto missing = run({virtualMouse("n.state"), "restore", file("missing.bf"), "--yes"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot open"));

    // With no virtual mouse named, no device is found and the status is 3.
    EXPECT_EQ(run({"backup", file("c.bf")}).exitCode, 3);  // no mouse
}

// Resets the mouse, then checks that set.ini keeps its language and loses its application link.
TEST_F(BackupEndToEnd, ResetTakesTheApplicationsAwayInSetIni) {
    std::filesystem::create_directories(settings().parent_path());
    std::ofstream(settings()) << "[QVX]\nlanguage=1041\napp_enable1=1\napp1=/usr/games/racer\n";
    const auto reset = run({virtualMouse(), "reset", "--yes"});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    std::ifstream in(settings());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THAT(text, HasSubstr("language=1041\n"));
    // Keys the file had stay where they were.
    EXPECT_THAT(text, HasSubstr("language=1041\napp_enable1=0\napp1=\n"));
    // The reset names the profiles with the "Profile" text of set.ini's language, Japanese here.
    EXPECT_THAT(text, HasSubstr("app_name1=プロファイル 2\n"));
}

}  // namespace
}  // namespace tq58n::test
