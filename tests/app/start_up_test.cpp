// Start-up: the arguments, the three outcomes of a start, the requests between instances, and
// the instance channel over its Unix socket.

#include "app/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/instance_requests.h"
#include "app/settings.h"
#include "support/scratch_dir.h"

namespace tq58n::app {
namespace {

using platform::InstanceRequest;

// Instances of one process talking through a shared hub, as the socket connects processes.
struct Hub {
    // The channel that last claimed; null when none has, or after that channel is destroyed.
    platform::InstanceChannel* owner = nullptr;
};

// Channel within one process: the first claim takes the hub, other claims fail while that owner
// lives, and send pushes straight into the owner's queue.
class InProcessChannel final : public platform::InstanceChannel {
public:
    explicit InProcessChannel(Hub& hub) : hub_(hub) {}
    // Releasing ownership on destruction lets another channel claim, as when a running instance
    // ends.
    ~InProcessChannel() override {
        if (hub_.owner == this) hub_.owner = nullptr;
    }
    bool claim() override {
        // A repeated claim by the current owner succeeds.
        if (hub_.owner != nullptr && hub_.owner != this) return false;
        hub_.owner = this;
        return true;
    }
    bool send(InstanceRequest request) override {
        // The cast holds because every channel on a hub in these tests is an InProcessChannel.
        auto* owner = static_cast<InProcessChannel*>(hub_.owner);
        // With no owner, or when the sender owns the hub, the request is dropped and false
        // returned.
        if (owner == nullptr || owner == this) return false;
        owner->received_.push_back(request);
        return true;
    }
    int fd() const override { return -1; }
    std::vector<InstanceRequest> takeRequests() override { return std::exchange(received_, {}); }

private:
    Hub& hub_;
    std::vector<InstanceRequest> received_;
};

// Records each shell call by name, so tests check both which actions ran and their order.
struct RecordingShell final : ShellHost {
    void closeEditors() override { calls.push_back("closeEditors"); }
    void endMainLoop() override { calls.push_back("endMainLoop"); }
    void bringToFront() override { calls.push_back("bringToFront"); }
    void reloadMacroLibrary() override { calls.push_back("reload"); }
    std::vector<std::string> calls;
};

TEST(Arguments, WindowsAndLinuxFormsInAnyCase) {
    struct Case {
        std::vector<std::string> arguments;
        bool close, hide;
        std::optional<std::string> language;
    };
    // Switches are accepted with "/" or "--" in any case; a language value is lower-cased and kept
    // even when empty or not a number; "-hide", "/closed" and a bare "hide" match nothing.
    const Case cases[] = {
        {{"/usr/bin/tq58n"}, false, false, std::nullopt},
        {{"tq58n", "/CLOSE"}, true, false, std::nullopt},
        {{"tq58n", "--close"}, true, false, std::nullopt},
        {{"tq58n", "/Hide", "--langid=1041"}, false, true, "1041"},
        {{"tq58n", "/LANGID=1041"}, false, false, "1041"},
        {{"tq58n", "/langid=", "--hide"}, false, true, ""},
        {{"tq58n", "/langid=ABC"}, false, false, "abc"},  // lower-cased, unchecked
        {{"tq58n", "-hide", "/closed", "hide"}, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseArguments(c.arguments);
        // The last argument labels a failing case.
        EXPECT_EQ(parsed.close, c.close) << c.arguments.back();
        EXPECT_EQ(parsed.hide, c.hide) << c.arguments.back();
        EXPECT_EQ(parsed.languageId, c.language) << c.arguments.back();
    }
}

class StartUp : public ::testing::Test {
protected:
    // Prepends a program name as an argv would carry, so each case lists only its switches.
    StartDecision start(InProcessChannel& channel, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "tq58n");
        return decideStart(arguments, settings, channel);
    }
    test::ScratchDir dir;
    // The file does not exist until a test writes it or a start stores a language.
    std::filesystem::path settings = dir.path() / "set.ini";
    Hub hub;
    // Two channels on one hub behave as two processes of the program.
    InProcessChannel first{hub};
    InProcessChannel second{hub};
    QuitFlag quit;
    RecordingShell shell;
};

TEST_F(StartUp, SecondStartBringsTheFirstToTheFront) {
    EXPECT_EQ(start(first, {}).outcome, StartOutcome::Running);
    EXPECT_EQ(start(second, {}).outcome, StartOutcome::SecondInstance);
    // The come-to-front request sent by the second start reaches the shell only when the first
    // handles its requests.
    handleInstanceRequests(first, quit, shell);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"bringToFront"});
    EXPECT_FALSE(quit.isSet());
}

TEST_F(StartUp, HiddenSecondStartDisturbsNothing) {
    const auto decision = start(first, {"/hide"});
    EXPECT_EQ(decision.outcome, StartOutcome::Running);
    EXPECT_TRUE(decision.hiddenStart);
    EXPECT_EQ(start(second, {"/hide"}).outcome, StartOutcome::SecondInstance);
    // A hidden second start sends no request, so the first has nothing queued.
    EXPECT_TRUE(first.takeRequests().empty());
}

TEST_F(StartUp, CloseQuitsTheRunningInstanceOnce) {
    ASSERT_EQ(start(first, {}).outcome, StartOutcome::Running);
    EXPECT_EQ(start(second, {"/close"}).outcome, StartOutcome::SentClose);
    EXPECT_EQ(start(second, {"--close"}).outcome, StartOutcome::SentClose);
    handleInstanceRequests(first, quit, shell);
    EXPECT_TRUE(quit.isSet());
    // Two close requests are queued, yet editors close and the loop ends once, because requests
    // handled after quitting produce no call.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"closeEditors", "endMainLoop"}));
}

TEST_F(StartUp, CloseWithoutARunningInstanceEndsQuietly) {
    // With no owner the send is dropped, yet the outcome is still SentClose.
    EXPECT_EQ(start(second, {"/close"}).outcome, StartOutcome::SentClose);
    // The request was dropped: an instance that starts later hears nothing of it.
    EXPECT_EQ(start(first, {}).outcome, StartOutcome::Running);
    EXPECT_TRUE(first.takeRequests().empty());
    // A close without a language switch leaves no settings file behind.
    EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(StartUp, LanguageSwitchIsStoredBeforeTheLanguageIsRead) {
    dir.write("set.ini", "[QVX]\nlanguage=1033\nosd=0\n");
    const auto decision = start(first, {"/LANGID=1041"});
    // The switch is written into the existing file before the decision reads the language back, so
    // the decision carries 1041 and other keys such as osd stay.
    EXPECT_EQ(decision.languageId, 1041);
    const auto file = ini::IniDocument::load(settings);
    EXPECT_EQ(file.value("QVX", "language"), "1041");
    EXPECT_EQ(file.value("QVX", "osd"), "0");
    // A second process may change it while the first runs; it still ends as second instance.
    EXPECT_EQ(start(second, {"--langid=1033"}).outcome, StartOutcome::SecondInstance);
    // The second process still stores its language over the first's, even though it then ends as a
    // second instance.
    EXPECT_EQ(ini::IniDocument::load(settings).value("QVX", "language"), "1033");
}

TEST(InstanceRequests, ReloadAndRequestsAfterQuitting) {
    QuitFlag quit;
    RecordingShell shell;
    handleInstanceRequest(InstanceRequest::Reload, quit, shell);
    handleInstanceRequest(InstanceRequest::Quit, quit, shell);
    handleInstanceRequest(InstanceRequest::ComeToFront, quit, shell);
    handleInstanceRequest(InstanceRequest::Quit, quit, shell);
    // Reload acts at once; after a Quit, neither ComeToFront nor a second Quit reaches the shell.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"reload", "closeEditors", "endMainLoop"}));
}

TEST(SocketInstanceChannel, OneListenerAndRequestsWhileItListens) {
    test::ScratchDir dir;
    const auto folder = dir.path() / "tq58n";
    auto first = platform::makeSystemInstanceChannel(folder);
    auto second = platform::makeSystemInstanceChannel(folder);
    ASSERT_TRUE(first.channel) << first.error;
    ASSERT_TRUE(second.channel) << second.error;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Creating the channels makes the folder with owner-only access, mode 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Nobody listens yet: dropped.
    EXPECT_FALSE(second.channel->send(InstanceRequest::Quit));
    ASSERT_TRUE(first.channel->claim());
    // The socket owner exposes a real descriptor to poll.
    EXPECT_GE(first.channel->fd(), 0);
    EXPECT_FALSE(second.channel->claim());
    EXPECT_TRUE(second.channel->send(InstanceRequest::ComeToFront));
    EXPECT_TRUE(second.channel->send(InstanceRequest::Reload));
    // Requests arrive in the order sent, and taking them empties the queue.
    EXPECT_EQ(
        first.channel->takeRequests(),
        (std::vector<InstanceRequest>{InstanceRequest::ComeToFront, InstanceRequest::Reload}));
    EXPECT_TRUE(first.channel->takeRequests().empty());

    // When the running instance ends, the next start takes over its socket.
    first.channel.reset();
    // Destroying the owner leaves no listener, so sends fail until another channel claims the
    // socket.
    EXPECT_FALSE(second.channel->send(InstanceRequest::Quit));
    EXPECT_TRUE(second.channel->claim());
}

TEST(SocketInstanceChannel, FolderInTheRuntimeFolderOrPerUserInTemp) {
    EXPECT_EQ(platform::instanceFolder(std::filesystem::path("/run/user/1000")),
              "/run/user/1000/tq58n");
    // Without a runtime folder the name carries the effective user id, for example tq58n-1000.
    const auto fallback = platform::instanceFolder(std::nullopt).filename().string();
    EXPECT_EQ(fallback, "tq58n-" + std::to_string(::geteuid()));
}

TEST(SocketInstanceChannel, RefusesAFolderOthersCanEnter) {
    test::ScratchDir dir;
    const auto folder = dir.path() / "tq58n";
    std::filesystem::create_directory(folder);
    // Owner access plus group read and execute (0750) is already refused, with an error that
    // mentions the folder being private.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec);
    const auto result = platform::makeSystemInstanceChannel(folder);
    EXPECT_FALSE(result.channel);
    EXPECT_NE(result.error.find("private"), std::string::npos);
}

}  // namespace
}  // namespace tq58n::app
