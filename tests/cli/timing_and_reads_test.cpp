// What tq58nctl asks of the mouse: the wire's timing and every pause in the trace, the settings
// verbs' few exchanges, and the factory defaults cache between runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

int requestsIn(const std::string& trace) {
    std::istringstream lines(trace);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.starts_with("> ") ? 1 : 0;
    return count;
}

class TimingAndReads : public StateFolderTest {};

TEST_F(TimingAndReads, TraceShowsTheWireTimingEveryPauseAndASummary) {
    const auto result = runTool({"--virtual-mouse", "--trace", "--virtual-transfer-us", "1000",
                                 "--virtual-busy-us", "1500", "read", "0", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(
        result.err,
        HasSubstr("# virtual mouse: 1 ms per feature report, busy 1.5 ms after a request\n"));
    EXPECT_THAT(result.err, HasSubstr("\n~ 1 ms\n"));
    EXPECT_THAT(result.err, ContainsRegex("\n# [0-9]+ reports in [0-9.]+ ms\n$"));
}

TEST_F(TimingAndReads, SettingsVerbsMakeOnlyTheExchangesTheyNeed) {
    // Discovery greets and accepts the mouse in 4 exchanges; then what the edit reads and writes.
    struct Case {
        std::vector<std::string> verb;
        int requests;
    };
    for (const Case& c : {
             Case{{"rate", "250"}, 4 + 3},                         // option byte read, write, apply
             Case{{"lift", "3"}, 4 + 3},                           // the same
             Case{{"angle-snap", "on"}, 4 + 3},                    // the same
             Case{{"calibration", "get"}, 4 + 2},                  // two bytes
             Case{{"calibration", "set", "9000"}, 4 + 5},          // two bytes, try, two writes
             Case{{"dpi", "select", "2"}, 4 + 3},                  // status, counts, set DPI state
             Case{{"dpi", "toggle", "3"}, 4 + 3},                  // the same
             Case{{"dpi", "set", "1", "1600", "800"}, 4 + 2 + 3},  // status, counts, live, block
             Case{{"profile", "disable", "3"}, 4 + 1 + 5 + 1},     // counts, record head, write
         }) {
        std::filesystem::remove(state());
        std::vector<std::string> args{virtualMouse(), "--trace", "read", "0", "1"};
        ASSERT_EQ(runTool(args).exitCode, 0);  // marks the memory as a first load would
        args = {virtualMouse(), "--trace"};
        args.insert(args.end(), c.verb.begin(), c.verb.end());
        const auto result = runTool(args);
        ASSERT_EQ(result.exitCode, 0) << c.verb[0] << ": " << result.err;
        EXPECT_EQ(requestsIn(result.err), c.requests) << c.verb[0] << " " << c.verb[1];
    }
}

TEST_F(TimingAndReads, TheDefaultsCacheSparesTheLookupsOfTheNextLoad) {
    const std::string cache = (dir_ / "cache").string();
    const std::vector<std::string> environment{"XDG_CACHE_HOME=" + cache};
    const auto first = runTool({virtualMouse(), "--trace", "show"}, environment);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(std::filesystem::is_directory(dir_ / "cache" / "tq58n"));
    const auto second = runTool({virtualMouse(), "--trace", "show"}, environment);
    const auto uncached = runTool({virtualMouse(), "--trace", "--no-cache", "show"}, environment);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(uncached.exitCode, 0) << uncached.err;
    // 80 slot lookups and 16 default texts, against the one lookup that checks the cache.
    EXPECT_EQ(requestsIn(uncached.err) - requestsIn(second.err), 96 - 1);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(second.out, uncached.out);
}

}  // namespace
}  // namespace tq58n::test
