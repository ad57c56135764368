// The macro verbs of tq58nctl as a user runs them, on macro files built by hand from the
// documented layout.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "macro_file_bytes.h"
#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Json = nlohmann::json;

constexpr std::size_t kTimeOffset = 26;  // after "_@_MF6.2_" (22 bytes) and the empty extra (4)

// Key A down, wait 50 ms, key A up, wait 300 ms, right click, two notches back.
const std::string kSteps("\x83\x04\x88\x32\x84\x04\x89\x2C\x01\x22\x42\x7E", 12);

// Every helper goes through tool, which puts --virtual-mouse=m.state first, so all commands of a
// test act on one state file and a stored macro is there for the next command.
class MacroVerbs : public StateFolderTest {
protected:
    // Writes content unchanged into the test's folder and returns the path; the unnamed ofstream
    // is closed, and its bytes written, before the statement ends.
    std::string file(const std::string& name, const std::string& content) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ToolResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), virtualMouse());
        return runTool(args);
    }
    // For commands whose output is not checked; a failing ASSERT here ends only this helper, with
    // stderr in the message, and the test goes on.
    void run(const std::vector<std::string>& args) {
        const auto result = tool(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // --json goes last. A failed run is recorded but its output is still parsed, so parse throws
    // when the output is not JSON.
    Json json(std::vector<std::string> args) {
        args.push_back("--json");
        const auto result = tool(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out);
    }
};

TEST_F(MacroVerbs, AStoredMacroIsListedAndComesBackUnchanged) {
    const auto original = file("f.mf", macroFileBytes("Reload", 9, kSteps));
    const auto stored = tool({"macro", "store", "3", original});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_THAT(stored.out, HasSubstr("Stored 'Reload' (Loop mode, 46 bytes) in slot 3"));

    const Json slot = json({"macro", "list"})["slots"][3];
    EXPECT_EQ(slot, Json::parse(R"({"slot": 3, "name": "Reload", "start": 1024, "entry": 1057,
                                    "length": 46, "type": 9})"));
    // Free memory drops by the stored length: 7166, what an empty mouse reports, less 46.
    EXPECT_EQ(json({"macro", "list"})["free_memory"], 7166 - 46);
    const auto text = tool({"macro", "list"});
    // The text listing gives start and entry in hex: 0x0400 is 1024 and 0x0421 is 1057, the values
    // in the JSON above.
    EXPECT_THAT(text.out, HasSubstr("   3  Reload            Loop mode      0x0400  0x0421"));

    const auto fetched = (dir_ / "back.mf").string();
    run({"macro", "fetch", "3", fetched});
    // The same bytes but the saved time, which records when the file was written.
    auto expected = read(original);
    auto actual = read(fetched);
    ASSERT_EQ(actual.size(), expected.size());
    // Eight bytes from offset 26 are blanked in both copies: the saved time and the zero word that
    // macroFileBytes writes right after it.
    actual.replace(kTimeOffset, 8, 8, '\0');
    expected.replace(kTimeOffset, 8, 8, '\0');
    EXPECT_EQ(actual, expected);

    // An existing file is not replaced unless asked.
    EXPECT_EQ(tool({"macro", "fetch", "3", fetched}).exitCode, 1);
    run({"macro", "fetch", "3", fetched, "--force"});
}

TEST_F(MacroVerbs, AButtonRunningAMacroIsShownByTheMacrosName) {
    run({"macro", "store", "20", file("f.mf", macroFileBytes("Burst", 8, kSteps)), "--mode",
         "firekey"});
    run({"button", "0", "side1", "macro", "20"});
    // Index 4 is Side1, the same number parseButton gives; the button's text is the macro's name,
    // not its slot.
    const Json button = json({"show"})["profiles"][0]["buttons"][4];
    EXPECT_EQ(button["type"], 10);
    EXPECT_EQ(button["p1"], 0x21);
    EXPECT_EQ(button["p2"], 0x04);
    EXPECT_EQ(button["text"], "Burst");
    EXPECT_THAT(tool({"show"}).out, HasSubstr("   4  Side1          Burst (Firekey mode)\n"));

    // The wheel buttons run macros once only.
    EXPECT_EQ(tool({"button", "0", "scroll-up", "macro", "20", "loop"}).exitCode, 1);
    run({"button", "0", "scroll-up", "macro", "20"});
    // Index 14 is scroll-up; given slot 20 with no mode, it gets type 8, where Side1 got 10 for
    // the same macro.
    EXPECT_EQ(json({"show"})["profiles"][0]["buttons"][14]["type"], 8);
}

TEST_F(MacroVerbs, DeletingGivesTheButtonsTheirDefaultsBack) {
    run({"macro", "store", "5", file("f.mf", macroFileBytes("Shared", 8, kSteps))});
    run({"button", "0", "side1", "macro", "5"});
    run({"button", "2", "side2", "macro", "5", "loop"});
    run({"macro", "rename", "5", "Renamed"});
    EXPECT_EQ(json({"macro", "list"})["slots"][5]["name"], "Renamed");

    const auto deleted = tool({"macro", "delete", "5"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    // Profiles are counted from 1 in the message: profiles[0] is Profile 1 and profiles[2] is
    // Profile 3.
    EXPECT_THAT(deleted.out, HasSubstr("Back to their default functions: Profile 1 Side1; "
                                       "Profile 3 Side2."));
    const Json document = json({"show"});
    EXPECT_EQ(document["profiles"][0]["buttons"][4]["text"], "Backward");
    EXPECT_EQ(document["profiles"][2]["buttons"][3]["text"], "Forward");
    // After the delete, the whole 7166 bytes are free again.
    EXPECT_EQ(document["macros"]["free_memory"], 7166);
}

TEST_F(MacroVerbs, MistakesAreExplained) {
    const auto good = file("f.mf", macroFileBytes("ok", 8, kSteps));
    // Another tag string stands where the macro tag should be.
    const auto wrong = file("wrong.mf", archiveString("_@_BF6E_") + std::string(20, '\0'));
    // The file is 64 bytes: tag 22, extra 4, time and zero 8, name "cut" 10, type 4. Cutting it at
    // 50 ends it inside the step-length word that starts at 48.
    const auto cut = file("cut.mf", macroFileBytes("cut", 8, kSteps).substr(0, 50));
    // 7200 step bytes are more than the 7166 an empty mouse has free.
    const auto huge = file("huge.mf", macroFileBytes("huge", 8, std::string(7200, '\x22')));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 2 marks an argument that is wrong as written (slot 80, an unknown mode); 1 marks a
    // file or a slot the command cannot use.
    const std::vector<Case> cases{
        {{"macro", "store", "80", good}, 2, "SLOT must be a number from 0 to 79."},
        {{"macro", "store", "1", good, "--mode", "twice"}, 2, "--mode is once, loop or firekey."},
        {{"macro", "store", "1", wrong}, 1, "invalid format !!"},
        {{"macro", "store", "1", cut}, 1, "damaged"},
        {{"macro", "store", "1", (dir_ / "missing.mf").string()}, 1, "cannot be read"},
        {{"macro", "store", "1", huge}, 1, "Lack of space !!"},
        {{"macro", "fetch", "4", (dir_ / "out.mf").string()}, 1, "Slot 4 holds no macro."},
        {{"macro", "delete", "4"}, 1, "Slot 4 holds no macro."},
        {{"macro", "rename", "4", "x"}, 1, "Slot 4 holds no macro."},
        {{"button", "0", "side1", "macro", "4"}, 1, "Slot 4 holds no macro"},
        {{"button", "0", "side1", "macro", "4", "sometimes"}, 2, "once, loop or firekey"},
    };
    for (const auto& c : cases) {
        const auto result = tool(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << " " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args[1];
    }
    // None of the failed stores took any memory.
    EXPECT_EQ(json({"macro", "list"})["free_memory"], 7166);
}

TEST_F(MacroVerbs, ANameThatIsNotTextIsRefusedForWhatItIs) {
    run({"macro", "store", "3", file("f.mf", macroFileBytes("Kept", 8, kSteps))});
    // \xC3 is a UTF-8 lead byte with no continuation byte after it, so the name is not valid
    // UTF-8.
    const auto result = tool({"macro", "rename", "3", "Bad \xC3 name"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, HasSubstr("not valid UTF-8"));
    EXPECT_THAT(result.err, Not(HasSubstr("16 characters")));
    EXPECT_EQ(json({"macro", "list"})["slots"][3]["name"], "Kept");
}

TEST_F(MacroVerbs, MacroFileShowSaysWhenTheLastStepIsCutOff) {
    // The steps, then a key-down code whose usage byte the data no longer holds.
    const auto path = file("cut.mf", macroFileBytes("Cut", 8, kSteps + "\x83"));
    const auto text = runTool({"macro-file", "show", path});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // Steps counts the seven whole steps of kSteps; the stray 0x83 is left out and reported on
    // stderr as 1 byte.
    EXPECT_THAT(text.out, HasSubstr("Steps:  7\n"));
    EXPECT_THAT(text.err, HasSubstr("last step is cut off by the end of its data; its 1 byte"));

    const auto whole =
        runTool({"macro-file", "show", file("f.mf", macroFileBytes("Whole", 8, kSteps))});
    EXPECT_THAT(whole.err, IsEmpty());
}

TEST_F(MacroVerbs, MacroFileShowListsTheSteps) {
    const auto path = file("f.mf", macroFileBytes("Reload", 9, kSteps));
    const auto text = runTool({"macro-file", "show", path});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("Name:   Reload\nMode:   Loop mode\n"));
    EXPECT_THAT(text.out, HasSubstr("  0001  Press & hold Keyboard  A\n"
                                    "  0002  Wait 50 ms\n"
                                    "  0003  Release Keyboard  A\n"
                                    "  0004  300 ms\n"
                                    "  0005  Press & hold mouse button  Right \n"
                                    "  0006  Release mouse button  Right \n"
                                    "  0007  Wheel Scrolling  -2 count(unit)\n"));
    const auto document = Json::parse(runTool({"macro-file", "show", path, "--json"}).out);
    // size is the same 46 bytes that store reported for this file.
    EXPECT_EQ(document["size"], 46);
    EXPECT_EQ(document["saved"], 1'765'594'800);
    // steps[3] is the fourth step, numbered 4; its code is the bytes 0x89 0x2C 0x01 of kSteps,
    // written in decimal.
    EXPECT_EQ(document["steps"][3], Json::parse(R"({"index": 4, "code": [137, 44, 1],
                                                    "text": "300 ms"})"));
}

}  // namespace
}  // namespace tq58n::test
