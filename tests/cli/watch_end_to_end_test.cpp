// tq58nctl watch as a script runs it in the background, and the reload request that verbs which
// changed the mouse send to a running tray application.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/instance_channel.h"
#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using Json = nlohmann::json;

// The JSON objects of a watch's output, one per line.
std::vector<Json> watchEvents(const std::string& out) {
    // parse with exceptions off returns a discarded value for a bad line; the EXPECT fails the
    // test but the line is skipped so the later checks still see the good events.
    std::vector<Json> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const Json event = Json::parse(line, nullptr, false);
        EXPECT_FALSE(event.is_discarded()) << line;
        if (!event.is_discarded()) events.push_back(event);
    }
    return events;
}

std::vector<std::string> eventNames(const std::vector<Json>& events) {
    std::vector<std::string> names;
    // Every event must carry an "event" string for its name.
    for (const Json& event : events) names.push_back(event["event"].get<std::string>());
    return names;
}

class Watch : public StateFolderTest {};

TEST_F(Watch, PrintsTheArrivalAndLoadAsJsonLinesAndEndsCleanlyOnEachStopSignal) {
    // Creates the state that the virtual mouse of the later runs works from.
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    // Each stop signal gets a fresh watch, and each must end with exit code 0 and both events
    // printed.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        BackgroundTool watch({virtualMouse(), "--json", "watch"});
        // Waiting for the load event means the signal arrives after both events are out.
        ASSERT_TRUE(watch.waitForOutput("\"loaded\"")) << watch.output();
        const ToolResult ended = watch.stop(signal);
        EXPECT_EQ(ended.exitCode, 0) << ended.err;

        const auto events = watchEvents(ended.out);
        ASSERT_EQ(eventNames(events), (std::vector<std::string>{"arrived", "loaded"}));
        // Firmware 25 and a path with "mi_00" are what the freshly made virtual mouse reports on
        // arrival.
        EXPECT_EQ(events[0]["firmware_version"], 25);
        EXPECT_THAT(events[0]["path"].get<std::string>(), ::testing::HasSubstr("mi_00"));
        EXPECT_EQ(events[1]["profile"], 0);
        EXPECT_EQ(events[1]["dpi_level"], 1);
    }
}

TEST_F(Watch, PrintsTextLinesWithoutJson) {
    BackgroundTool watch({virtualMouse(), "watch"});
    ASSERT_TRUE(watch.waitForOutput("Configuration loaded")) << watch.output();
    const ToolResult ended = watch.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    // Without --json the same two events come out as text lines.
    EXPECT_THAT(ended.out, ::testing::StartsWith("Mouse arrived: "));
    EXPECT_THAT(ended.out,
                ::testing::HasSubstr("\nConfiguration loaded: profile 0, DPI level 1\n"));
}

// What other processes do to the same virtual mouse while the watch serves it.
TEST_F(Watch, PrintsTheDpiLevelAButtonPressBesideItChanged) {
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    BackgroundTool watch({virtualMouse(), "--json", "watch"});
    ASSERT_TRUE(watch.waitForOutput("\"loaded\"")) << watch.output();
    // g1 is DPI up on the factory mouse: level 1 becomes level 2.
    const ToolResult press = runTool({"virtual", "press", state(), "g1"});
    ASSERT_EQ(press.exitCode, 0) << press.err;
    // The trailing comma tells the dpi_level event's name apart from the loaded event's dpi_level
    // key, which a colon follows.
    ASSERT_TRUE(watch.waitForOutput("\"dpi_level\",")) << watch.output();
    const ToolResult ended = watch.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;

    const auto events = watchEvents(ended.out);
    ASSERT_EQ(eventNames(events), (std::vector<std::string>{"arrived", "loaded", "dpi_level"}));
    EXPECT_EQ(events[2]["level"], 2);
    // 3000 by 3000 is the resolution of level 2 on the factory mouse.
    EXPECT_EQ(events[2]["x"], 3000);
    EXPECT_EQ(events[2]["y"], 3000);
}

TEST_F(Watch, LoadsTheConfigurationAgainWhenAnotherCommandChangedTheMouse) {
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    BackgroundTool watch({virtualMouse(), "--json", "watch"});
    ASSERT_TRUE(watch.waitForOutput("\"loaded\"")) << watch.output();
    // Another process changes level 0 while the watch holds the mouse.
    const ToolResult set = runTool({virtualMouse(), "dpi", "set", "0", "800"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // The count of 2 waits for a second load, the one the change makes the watch do.
    ASSERT_TRUE(watch.waitForOutput("\"loaded\"", 2)) << watch.output();
    const ToolResult ended = watch.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;

    const auto events = watchEvents(ended.out);
    ASSERT_EQ(eventNames(events), (std::vector<std::string>{"arrived", "loaded", "loaded"}));
    EXPECT_EQ(events[2]["profile"], 0);
    // The reload keeps the profile and DPI level; only level 0's resolution changed.
    EXPECT_EQ(events[2]["dpi_level"], 1);
    // The watch served the change: the mouse holds level 0's new resolution.
    const ToolResult shown = runTool({virtualMouse(), "--json", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const Json shownJson = Json::parse(shown.out, nullptr, false);
    ASSERT_FALSE(shownJson.is_discarded()) << shown.out;
    EXPECT_EQ(shownJson["dpi"]["levels"][0]["x"], 800);
}

// A tray application's instance channel in the runs' runtime folder.
class Reload : public StateFolderTest {
protected:
    // Claims an instance channel in the instance folder under the runtime folder the tool runs
    // use, so this test stands in the running tray application's place and receives their reload
    // requests.
    void SetUp() override {
        StateFolderTest::SetUp();
        auto made =
            platform::makeSystemInstanceChannel(platform::instanceFolder(toolRuntimeFolder()));
        ASSERT_TRUE(made.channel) << made.error;
        channel = std::move(made.channel);
        ASSERT_TRUE(channel->claim());
    }
    std::unique_ptr<platform::InstanceChannel> channel;
};

TEST_F(Reload, VerbsThatChangedTheMouseAskTheRunningInstanceToReadItAgain) {
    struct Case {
        std::vector<std::string> args;
        bool changes;
    };
    const std::vector<Case> cases = {
        {{"show"}, false},
        {{"read", "0", "4"}, false},
        {{"write", "0x1234", "0x56"}, true},
        {{"dpi", "set", "1", "1600"}, true},
        {{"macro", "list"}, false},
        {{"rate", "250"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {virtualMouse()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult run = runTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Each case checks only the requests that its own run left on the channel.
        const auto requests = channel->takeRequests();
        if (c.changes) {
            // A verb that changed the mouse sends exactly one Reload; read-only verbs send
            // nothing.
            EXPECT_EQ(requests,
                      std::vector<platform::InstanceRequest>{platform::InstanceRequest::Reload});
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
}

}  // namespace
}  // namespace tq58n::test
