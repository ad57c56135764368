// tq58nctl as a user runs it, on virtual mice whose state files live in a temporary folder.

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
using ::testing::IsEmpty;
using ::testing::Not;

// Adds nothing to StateFolderTest; its tests get the temporary folder and virtualMouse().
class EndToEnd : public StateFolderTest {};

// --virtual-mouse with no state file named. --trace writes each request sent to standard error on
// a line starting with "> ".
TEST_F(EndToEnd, TraceShowsTheWriteByteRequestOnTheWire) {
    const auto result = runTool({"--virtual-mouse", "--trace", "write", "0x1234", "0x56"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("\n> 00 05 01 34 12 00 56 12 66\n"));
    EXPECT_THAT(result.out, HasSubstr("Wrote 1 byte at 0x1234."));
}

TEST_F(EndToEnd, StateFileKeepsWritesBetweenRuns) {
    // Writes one byte at 0x1234 and 35 bytes from 0x400, each in its own run.
    ASSERT_EQ(runTool({virtualMouse(), "write", "0x1234", "0x56"}).exitCode, 0);
    ASSERT_EQ(
        runTool(
            {virtualMouse(), "write", "0x400", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
             "10",           "11",    "12",    "13", "14", "15", "16", "17", "18", "19", "20", "21",
             "22",           "23",    "24",    "25", "26", "27", "28", "29", "30", "31", "32", "33",
             "34",           "35"})
            .exitCode,
        0);

    const auto single = runTool({virtualMouse(), "--json", "read", "0x1234", "1"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(nlohmann::json::parse(single.out)["bytes"], nlohmann::json::array({0x56}));

    // Reads 36 bytes, one more than were written. The last one must still be 0, so the write
    // touched nothing past its 35 bytes.
    const auto block = runTool({virtualMouse(), "--json", "read", "0x400", "36"});
    ASSERT_EQ(block.exitCode, 0) << block.err;
    std::vector<int> expected;
    for (int i = 1; i <= 35; ++i) expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(nlohmann::json::parse(block.out)["bytes"].get<std::vector<int>>(), expected);
}

TEST_F(EndToEnd, ReadShowsAHexDumpOfTheFactoryConfiguration) {
    // One dump line holds the address, 16 bytes in hex, and then the same bytes as characters,
    // with a dot for each that cannot be printed.
    const auto result = runTool({"--virtual-mouse", "read", "0", "16"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "0x0000  12 00 01 00 14 14 28 28 3c 3c 50 50 00 20 00 10  ......((<<PP. ..\n");
}

// The list holds exactly one entry, the virtual mouse, with its identity values.
TEST_F(EndToEnd, ListNamesTheVirtualMouseOnly) {
    const auto result = runTool({"--virtual-mouse", "--json", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto mice = nlohmann::json::parse(result.out)["mice"];
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_THAT(mice[0]["path"].get<std::string>(), HasSubstr("mi_00"));
    EXPECT_EQ(mice[0]["firmware_version"], 25);
    EXPECT_EQ(mice[0]["feature_variant"], 3);
    EXPECT_EQ(mice[0]["dpi_step_count"], 200);
}

// Without a mouse, list, read and write all exit with status 3, print nothing on standard output
// and say "No device !!".
TEST_F(EndToEnd, WithoutAMouseEveryDeviceVerbSaysSoWithStatus3) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"read", "0", "7"}, {"write", "0", "1"}}) {
        const auto result = runTool(args);
        EXPECT_EQ(result.exitCode, 3) << args[0];
        EXPECT_THAT(result.out, IsEmpty()) << args[0];
        EXPECT_THAT(result.err, HasSubstr("No device !!")) << args[0];
    }
}

TEST_F(EndToEnd, UsageErrorsExitWith2AndSendNothing) {
    // 0xfffff0 + 32 ends past 0xffffff, the address just below the first case. The empty argument
    // list is a usage error too, and so are 12 KiB of memory and the button name "middle".
    const std::vector<std::vector<std::string>> cases = {
        {"--virtual-mouse", "read", "0x1000000", "1"},
        {"--virtual-mouse", "read", "0xfffff0", "32"},
        {"--virtual-mouse", "read", "0", "0"},
        {"--virtual-mouse", "write", "0x10000", "1"},  // the write-byte command has 16 bits
        {"--virtual-mouse", "write", "0", "256"},
        {"--virtual-mouse", "write", "0"},
        {"--virtual-mouse", "frobnicate"},
        {},
        {"virtual", "init", state(), "--memory-kib", "12"},
        {"virtual", "press", state(), "middle"},
    };
    for (const auto& args : cases) {
        const auto result = runTool(args);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_THAT(result.err, Not(IsEmpty())) << ::testing::PrintToString(args);
    }
    // None of these runs creates the state file, virtual init with bad options included.
    EXPECT_FALSE(std::filesystem::exists(state()));
}

TEST_F(EndToEnd, VirtualInitSetsTheIdentityAndRefusesToOverwrite) {
    // 0x1a is firmware 26, which the list reports back as a decimal number.
    ASSERT_EQ(runTool({"virtual", "init", state(), "--firmware", "0x1a", "--variant", "2",
                       "--dpi-steps", "114", "--memory-kib", "16"})
                  .exitCode,
              0);
    const auto list = runTool({virtualMouse(), "--json", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const auto mouse = nlohmann::json::parse(list.out)["mice"][0];
    EXPECT_EQ(mouse["firmware_version"], 26);
    EXPECT_EQ(mouse["feature_variant"], 2);
    EXPECT_EQ(mouse["dpi_step_count"], 114);

    // 16 KiB: the memory repeats every 0x4000 bytes.
    ASSERT_EQ(runTool({virtualMouse(), "write", "0x4005", "0x77"}).exitCode, 0);
    const auto wrapped = runTool({virtualMouse(), "--json", "read", "5", "1"});
    EXPECT_EQ(nlohmann::json::parse(wrapped.out)["bytes"], nlohmann::json::array({0x77}));

    // A second init on the same file is refused without --force.
    const auto again = runTool({"virtual", "init", state()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_THAT(again.err, HasSubstr("--force"));
    EXPECT_EQ(runTool({"virtual", "init", state(), "--force"}).exitCode, 0);
}

// Firmware 21 shows up in the list, but the read finds no usable mouse and exits with status 3.
TEST_F(EndToEnd, AMouseWithFirmwareBelow22IsListedButNotConnected) {
    ASSERT_EQ(runTool({"virtual", "init", state(), "--firmware", "21"}).exitCode, 0);
    EXPECT_EQ(runTool({virtualMouse(), "list"}).exitCode, 0);
    EXPECT_EQ(runTool({virtualMouse(), "read", "0", "1"}).exitCode, 3);
}

// Pressing g1 moves from DPI level 1 to level 2 and sends one status report. The report's bytes
// from index 1 on XOR to 0.
TEST_F(EndToEnd, PressingDpiUpSendsAValidStatusNotification) {
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    const auto result = runTool({"--json", "virtual", "press", state(), "g1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto notifications = nlohmann::json::parse(result.out)["notifications"];
    ASSERT_EQ(notifications.size(), 1u);
    const auto report = notifications[0].get<std::vector<int>>();
    ASSERT_GE(report.size(), 12u);
    EXPECT_EQ(report[1], 12);  // status
    EXPECT_EQ(report[2], 2);   // level 1 became level 2
    // 3000 DPI over 60 steps is 50 DPI per step, which matches the "multiples of 50" rule for dpi
    // set.
    EXPECT_EQ(report[3], 60);  // its steps: 3000 DPI
    EXPECT_EQ(report[11], 3);
    int sum = 0;
    for (std::size_t i = 1; i < report.size(); ++i) sum ^= report[i];
    EXPECT_EQ(sum, 0);

    // The mouse kept the new level: the next press moves on from it.
    const auto next = runTool({"--json", "virtual", "press", state(), "g1"});
    // Level 2 becomes 3, so the new level was kept in the state file.
    EXPECT_EQ(nlohmann::json::parse(next.out)["notifications"][0][2], 3);
}

// A state file that is not valid JSON fails the run with status 1, and the message names the file.
// The file is left as it was.
TEST_F(EndToEnd, ABrokenStateFileIsReportedNotReplaced) {
    { std::ofstream(state()) << "{ not json"; }
    const auto result = runTool({virtualMouse(), "list"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr(state()));
    std::ifstream in(state());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ not json");
}

}  // namespace
}  // namespace tq58n::test
