// tq58nctl descriptor and list as a user runs them on this machine (no mouse plugged in).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "run_tool.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Joins `name` to the folder given by the TQ58N_DESCRIPTOR_FIXTURES macro. The tests skip when
// that file is absent.
std::string fixture(const std::string& name) {
    return (std::filesystem::path(TQ58N_DESCRIPTOR_FIXTURES) / name).string();
}

// The JSON form has one object per top-level collection, with its usage page, usage, report ids
// and report lengths.
TEST(DescriptorVerb, PrintsEachCollectionAsJson) {
    const std::string file = fixture("hidtools-m-i-dongle-m-i-wireless-mouse.bin");
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "fixture not present: " << file;
    const auto result = runTool({"--json", "descriptor", file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"collections": [
                  {"usage_page": 1, "usage": 2, "report_ids": [1, 2], "input_length": 4,
                   "output_length": 0, "feature_length": 0},
                  {"usage_page": 12, "usage": 1, "report_ids": [3], "input_length": 2,
                   "output_length": 0, "feature_length": 0}]})"));
}

// Without --json the same facts print as indented text, one block per collection.
TEST(DescriptorVerb, PrintsTextByDefault) {
    const std::string file = fixture("mt-atmel-03eb-211c.bin");
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "fixture not present: " << file;
    const auto result = runTool({"descriptor", file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Collection 1: usage page 0x000d, usage 0x0004\n"
              "  report ids: 1, 2\n"
              "  input 6 bytes, output 0 bytes, feature 2 bytes\n");
}

// Both failures exit with status 1 and a single message on standard error.
TEST(DescriptorVerb, RejectsBrokenAndMissingFilesInOneSentence) {
    // The process id in the name keeps test processes running at the same time from sharing the
    // file.
    const auto broken = std::filesystem::temp_directory_path() /
                        ("tq58n-broken-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(broken, std::ios::binary) << std::string("\x05\x01\x09\x02\xA1\x01", 6);
    const auto invalid = runTool({"descriptor", broken.string()});
    // The file is removed before any check, so it is gone even if a check fails.
    std::filesystem::remove(broken);
    EXPECT_EQ(invalid.exitCode, 1);
    // The message names byte 6, the end of the six bytes written.
    EXPECT_THAT(invalid.err,
                HasSubstr("is not a valid HID report descriptor: a collection is "
                          "not closed at the end of the descriptor (item at byte 6)."));
    EXPECT_THAT(invalid.out, IsEmpty());

    // The system's error text follows the path in the message.
    const auto missing = runTool({"descriptor", "/nonexistent/report_descriptor"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot read /nonexistent/report_descriptor: No such file"));
}

// Depends on the machine: the test is skipped when a real mouse answers.
TEST(ListVerb, WithoutAMouseSaysSoAndListsNothing) {
    const auto result = runTool({"list"});
    if (result.exitCode == 0) GTEST_SKIP() << "a mouse is plugged in";
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("No device !!"));
    EXPECT_THAT(result.out, IsEmpty());
}

}  // namespace
}  // namespace tq58n::test
