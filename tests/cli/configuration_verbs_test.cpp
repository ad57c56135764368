// The configuration verbs of tq58nctl as a user runs them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Tests of the verbs that change and show the mouse's settings, each run on the fixture's virtual
// mouse.
class ConfigurationVerbs : public StateFolderTest {
protected:
    // Runs "show --json" and parses its output. A non-zero status is only recorded, so the parse
    // still runs and reports its own error.
    Json show() {
        const auto result = runTool({virtualMouse(), "show", "--json"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out);
    }
    // Runs the verb on the virtual mouse and requires status 0. A failed ASSERT here returns only
    // from this helper, not from the calling test.
    void run(const std::vector<std::string>& args) {
        std::vector<std::string> all{virtualMouse()};
        all.insert(all.end(), args.begin(), args.end());
        const auto result = runTool(all);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
};

TEST_F(ConfigurationVerbs, AKeyComboAssignedToSide1IsShownOnThatButton) {
    run({"button", "0", "side1", "key", "ctrl+a"});
    const auto text = runTool({virtualMouse(), "show"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text table row gives the button's index 4, its name and the combination written as "Ctrl
    // + A".
    EXPECT_THAT(text.out, HasSubstr("   4  Side1          Ctrl + A\n"));

    // Index 4 is Side1 in the JSON as well. type, p1, p2 and p3 are the raw values the assignment
    // stored.
    const Json button = show()["profiles"][0]["buttons"][4];
    EXPECT_EQ(button, Json::parse(R"({"index": 4, "name": "Side1", "type": 5, "p1": 1, "p2": 4,
                                      "p3": 0, "text": "Ctrl + A"})"));
}

// A status answer can name a profile beyond the five. show must still work and report profile 0.
TEST_F(ConfigurationVerbs, ShowSurvivesAStatusAnswerNamingAProfileBeyondTheFive) {
    // Runs once so that the state file exists before it is edited.
    run({"show"});
    // The virtual mouse's state file holds the profile its status answer gives.
    Json document = Json::parse(std::ifstream(state()));
    // 7 is past the five profiles that show reports.
    document["live"]["profile"] = 7;
    std::ofstream(state()) << document.dump();

    const auto text = runTool({virtualMouse(), "show"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("Profile 1 (0)"));
    EXPECT_EQ(show()["current_profile"], 0);
}

// The state file's faults reach tq58nctl without a special build: a load that loses its
// answers fails the verb, the spent fault is gone from the file, and the next run works.
TEST_F(ConfigurationVerbs, AFaultInTheStateFileFailsTheVerbOnce) {
    // Runs once so that the state file exists before the faults are added to it.
    run({"show"});
    Json document = Json::parse(std::ifstream(state()));
    // The fault counts are in reports, so the fault strikes part-way through the next connection's
    // load.
    document["faults"] = {{"answer_faults_after_reports", 200}, {"lose_answers", 201}};
    std::ofstream(state()) << document.dump();

    const auto failed = runTool({virtualMouse(), "button", "0", "side2", "key", "a"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_THAT(failed.err, HasSubstr("configuration could not be read"));
    // A verb that fails prints nothing on standard output.
    EXPECT_EQ(failed.out, "");
    // The fault was used up and is removed from the state file.
    EXPECT_FALSE(Json::parse(std::ifstream(state())).contains("faults"));

    // The next run has no fault left and must succeed, which the rate read back below confirms.
    run({"rate", "500"});
    EXPECT_EQ(show()["report_rate_hz"], 500);
}

// Pins the factory values and the layout of the "show --json" document.
TEST_F(ConfigurationVerbs, ShowJsonHasTheDocumentedShape) {
    const Json document = show();
    EXPECT_EQ(document["device"]["firmware_version"], 25);
    EXPECT_EQ(document["device"]["memory_top"], 8191);
    EXPECT_EQ(document["current_profile"], 0);
    EXPECT_EQ(document["profile_count"], 5);
    // mask 15 has all four bits set, so all four DPI levels are on.
    EXPECT_EQ(document["dpi"], Json::parse(R"({"current_level": 1, "level_count": 4, "mask": 15,
        "levels": [{"x": 1000, "y": 1000}, {"x": 2000, "y": 2000},
                   {"x": 3000, "y": 3000}, {"x": 4000, "y": 4000}]})"));
    EXPECT_EQ(document["report_rate_hz"], 500);
    EXPECT_EQ(document["report_interval"], 1);
    EXPECT_EQ(document["lift_off_distance"], 0);
    EXPECT_EQ(document["lift_calibration"], 8192);
    EXPECT_EQ(document["angle_snapping"], false);
    ASSERT_EQ(document["profiles"].size(), 5u);
    EXPECT_EQ(document["profiles"][0]["name"], "Profile 1");
    EXPECT_EQ(document["profiles"][0]["colour"],
              Json::parse(R"({"red": 3, "green": 0, "blue": 0})"));
    // Every profile lists 16 buttons, the same count as default_texts.
    for (const auto& profile : document["profiles"]) EXPECT_EQ(profile["buttons"].size(), 16u);
    EXPECT_EQ(document["default_texts"].size(), 16u);
    EXPECT_EQ(document["default_texts"][1], "Right click");
    EXPECT_EQ(document["macros"]["free_memory"], 7166);
    ASSERT_EQ(document["macros"]["slots"].size(), 80u);
    // An empty macro slot has an empty name, zero start, entry and length, and type 8.
    EXPECT_EQ(document["macros"]["slots"][0],
              Json::parse(R"({"slot": 0, "name": "", "start": 0, "entry": 0, "length": 0,
                              "type": 8})"));
}

// The display language comes from --language, or else from set.ini, or else is English. It changes
// only the texts, never the JSON keys or values.
TEST_F(ConfigurationVerbs, ShowPrintsTheTextsOfTheUsersLanguage) {
    // A home of the test's own, so that only its set.ini counts.
    const auto home = dir_ / "home";
    const auto settings = home / "Documents/KALDOR TQ-58N/set.ini";
    const std::vector<std::string> environment = {"HOME=" + home.string(),
                                                  "XDG_CONFIG_HOME=" + (home / ".config").string()};
    // setIni is the whole set.ini content for the case, or nullptr when the file is absent. shown
    // and notShown are texts G3's row must and must not contain.
    struct Case {
        const char* what;
        const char* setIni;  // nullptr: no set.ini
        std::vector<std::string> options;
        const char* shown;  // G3's function: profile switch
        const char* notShown;
    };
    const Case cases[] = {
        {"--language 1041", nullptr, {"--language", "1041"}, "プロファイル切替", "Profile switch"},
        {"an unknown language is English",
         nullptr,
         {"--language", "4242"},
         "Profile switch",
         "プロファイル"},
        {"set.ini's language", "[QVX]\nlanguage=1041\n", {}, "プロファイル切替", "Profile switch"},
        {"--language before set.ini's",
         "[QVX]\nlanguage=1041\n",
         {"--language", "1033"},
         "Profile switch",
         "プロファイル"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the whole home makes each case start without the set.ini of the case before.
        std::filesystem::remove_all(home);
        if (c.setIni != nullptr) {
            std::filesystem::create_directories(settings.parent_path());
            std::ofstream(settings) << c.setIni;
        }
        std::vector<std::string> args{virtualMouse(), "show"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = runTool(args, environment);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr(c.shown));
        // The English and Japanese texts are checked in both directions, so a mix of the two would
        // fail.
        EXPECT_THAT(result.out, ::testing::Not(HasSubstr(c.notShown)));
    }

    // JSON keys and values that are not texts stay as they are.
    const auto json =
        runTool({virtualMouse(), "--language", "1041", "show", "--json"}, environment);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Index 8 is G3. Only its "text" member is translated; the keys and numbers stay the same.
    const Json g3 = Json::parse(json.out)["profiles"][0]["buttons"][8];
    EXPECT_EQ(g3, Json::parse(R"({"index": 8, "name": "G3", "type": 17, "p1": 0, "p2": 0,
                                  "p3": 0, "text": "プロファイル切替"})"));
}

// Runs each settings verb separately, then reads everything back in a later run. This shows that
// each change reached the mouse's state file.
TEST_F(ConfigurationVerbs, SettingsVerbsReachTheMouseAndSurviveBetweenRuns) {
    run({"dpi", "set", "2", "800", "1600"});
    run({"dpi", "select", "2"});
    run({"dpi", "toggle", "0"});
    run({"rate", "250"});
    run({"lift", "3"});
    run({"angle-snap", "on"});
    run({"calibration", "set", "0x1234"});
    run({"profile", "disable", "3"});
    run({"profile", "select", "1"});

    const Json document = show();
    EXPECT_EQ(document["dpi"]["levels"][2], Json::parse(R"({"x": 800, "y": 1600})"));
    EXPECT_EQ(document["dpi"]["current_level"], 2);
    // The factory mask 15 with bit 0 cleared by "dpi toggle 0" gives 14.
    EXPECT_EQ(document["dpi"]["mask"], 14);
    EXPECT_EQ(document["report_rate_hz"], 250);
    EXPECT_EQ(document["lift_off_distance"], 3);
    EXPECT_EQ(document["angle_snapping"], true);
    EXPECT_EQ(document["lift_calibration"], 0x1234);
    // Profile numbers count from 0, so "profile disable 3" changes profiles[3].
    EXPECT_EQ(document["profiles"][3]["enabled"], false);
    EXPECT_EQ(document["current_profile"], 1);

    // "calibration get" reads the value back on its own and matches what show reported.
    const auto calibration = runTool({virtualMouse(), "--json", "calibration", "get"});
    EXPECT_EQ(Json::parse(calibration.out)["lift_calibration"], 0x1234);
}

// reset asks first. With no answer it exits 1 and changes nothing; with --yes it restores the
// factory settings.
TEST_F(ConfigurationVerbs, ResetAsksUnlessToldYes) {
    run({"rate", "125"});
    run({"button", "1", "g1", "media", "mute"});
    const auto declined = runTool({virtualMouse(), "reset"});  // standard input is empty
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_THAT(declined.err, HasSubstr("All setting will be reset !!  continue?"));
    EXPECT_EQ(show()["report_rate_hz"], 125);

    run({"reset", "--yes"});
    const Json document = show();
    EXPECT_EQ(document["report_rate_hz"], 500);
    // After the reset, profile 1's button 9, which "button 1 g1" had changed, shows its factory
    // text again.
    EXPECT_EQ(document["profiles"][1]["buttons"][9]["text"], "DPI+");
}

// Arguments out of range exit with status 2. Assignments that parse but break a button's rules,
// such as giving left click another function, exit with status 1.
TEST_F(ConfigurationVerbs, BadRequestsFailWithTheRightStatus) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"dpi", "set", "0", "1025"}, 2, "multiples of 50"},
        {{"dpi", "set", "4", "800"}, 2, "LEVEL must be"},
        {{"rate", "300"}, 2, "HZ must be"},
        {{"lift", "8"}, 2, "0 to 7"},
        {{"angle-snap", "maybe"}, 2, "on or off"},
        {{"calibration", "set", "70000"}, 2, "0 to 65535"},
        {{"button", "0", "left", "mouse", "right"}, 1, "only left click"},
        {{"button", "0", "scroll-up", "dpi", "adjust"}, 1, "scroll wheel"},
        {{"button", "0", "side9", "none"}, 2, "not a button"},
        {{"button", "0", "side1", "key", "ctrl+nokey"}, 2, "not a key"},
        {{"button", "0", "side1", "media", "louder"}, 2, "not a media key"},
        {{"button", "0", "side1", "raw", "5", "1", "256", "0"}, 2, "not a byte"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{virtualMouse()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runTool(args);
        // args[0] names the failing case in the message.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args[0];
    }
    // With no mouse named, show exits with status 3.
    EXPECT_EQ(runTool({"show"}).exitCode, 3);
}

// Firmware 24 is found but refused: show exits 1 and says it must be upgraded. Below 22, EndToEnd
// expects status 3 instead.
TEST_F(ConfigurationVerbs, AMouseWhoseFirmwareMustBeUpgradedIsNotConfigured) {
    ASSERT_EQ(runTool({"virtual", "init", state(), "--firmware", "24"}).exitCode, 0);
    const auto result = runTool({virtualMouse(), "show"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("must be upgraded"));
}

}  // namespace
}  // namespace tq58n::test
