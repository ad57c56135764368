// The small pure pieces of the Linux layer: hot-plug events, the identity string's conversion
// back to UTF-16, and executable names from /proc.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/hotplug_source.h"
#include "platform/linux/process_name.h"
#include "platform/linux/usb_string.h"
#include "platform/process_facts.h"

namespace tq58n::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// Only the action and the node path decide; the interface number is carried through unchanged.
TEST(HotplugEvents, OnlyAddAndRemoveOfANodeAreDeviceChanges) {
    const auto arrival = deviceEventFor("add", "/dev/hidraw3", 0);
    ASSERT_TRUE(arrival.has_value());
    EXPECT_EQ(arrival->kind, device::DeviceEventKind::Arrival);
    EXPECT_EQ(arrival->path, "/dev/hidraw3");
    EXPECT_EQ(arrival->interfaceNumber, 0);

    // A removal is accepted without an interface number.
    const auto removal = deviceEventFor("remove", "/dev/hidraw3", std::nullopt);
    ASSERT_TRUE(removal.has_value());
    EXPECT_EQ(removal->kind, device::DeviceEventKind::Removal);

    // Other actions, and an add with an empty node path, are not device changes.
    EXPECT_FALSE(deviceEventFor("change", "/dev/hidraw3", 0).has_value());
    EXPECT_FALSE(deviceEventFor("bind", "/dev/hidraw3", 0).has_value());
    EXPECT_FALSE(deviceEventFor("add", "", 0).has_value());
}

TEST(IdentityString, KeepsTheRawUtf16BytesTheMarkIsTestedOn) {
    // The mark "QVX" sits in bytes 2-4: the second character is U+5651 ('Q' low, 'V' high).
    const auto bytes = utf8ToUtf16le("A\xE5\x99\x91X9");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_THAT(*bytes, ElementsAre('A', 0, 'Q', 'V', 'X', 0, '9', 0));
}

TEST(IdentityString, ConvertsEveryUtf8FormAndRejectsBrokenText) {
    // U+00E9 fits one unit. For U+1F600, 0x1F600 - 0x10000 = 0xF600 gives the high unit 0xD800 +
    // 0x3D = 0xD83D and the low unit 0xDC00 + 0x200 = 0xDE00.
    EXPECT_THAT(*utf8ToUtf16le("\xC3\xA9"), ElementsAre(0xE9, 0x00));  // U+00E9
    // U+1F600 becomes a surrogate pair.
    EXPECT_THAT(*utf8ToUtf16le("\xF0\x9F\x98\x80"), ElementsAre(0x3D, 0xD8, 0x00, 0xDE));
    // Empty input gives an empty result rather than a failure.
    EXPECT_TRUE(utf8ToUtf16le("")->empty());
    // A cut-short 3-byte sequence, a lone continuation byte, an overlong encoding, an encoded
    // surrogate and a 5-byte lead byte.
    for (const char* broken :
         {"\xE5\x99", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80"}) {
        EXPECT_FALSE(utf8ToUtf16le(broken).has_value()) << broken;
    }
}

TEST(ProcessName, IsTheFileNameOfTheExecutable) {
    const auto proc =
        std::filesystem::temp_directory_path() / ("tq58n-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(proc / "42");
    std::filesystem::create_directories(proc / "43");
    // The link targets do not exist, so the name must come from the link text itself, with a
    // trailing " (deleted)" removed.
    std::filesystem::create_symlink("/usr/lib/firefox-esr/firefox-esr", proc / "42/exe");
    std::filesystem::create_symlink("/opt/game/Game.x86_64 (deleted)", proc / "43/exe");

    EXPECT_EQ(executableNameOfProcess(proc, 42), "firefox-esr");
    EXPECT_EQ(executableNameOfProcess(proc, 43), "Game.x86_64");
    // A pid with no folder gives an empty name rather than an error.
    EXPECT_EQ(executableNameOfProcess(proc, 44), "");  // gone, or another user's
    EXPECT_EQ(executableNameOfProcess(proc, 0), "");
    std::filesystem::remove_all(proc);
}

TEST(ProcessFacts, TheCommandLineAndTheSandboxAreRead) {
    const auto proc = std::filesystem::temp_directory_path() / "tq58n-proc-facts";
    // The folder name is fixed, so leftovers from an earlier run are removed first.
    std::filesystem::remove_all(proc);
    std::filesystem::create_directories(proc / "7/root");
    std::filesystem::create_symlink("/usr/lib/wine/wine64-preloader", proc / "7/exe");
    {
        // NUL-separated as the kernel gives it, a NUL after the last argument too.
        const char arguments[] = "Z:\\games\\Foo\\Game.exe\0-windowed";
        // sizeof includes the literal's final NUL, so the file ends with a NUL after "-windowed",
        // yet only two arguments are expected.
        std::ofstream(proc / "7/cmdline", std::ios::binary).write(arguments, sizeof arguments);
    }
    // The file's presence under the process's root marks it as a Flatpak sandbox.
    std::ofstream(proc / "7/root/.flatpak-info") << "[Application]\n";

    const ProcessFacts facts = readProcessFacts(proc, 7);
    EXPECT_EQ(facts.executableName, "wine64-preloader");
    EXPECT_EQ(facts.commandLine,
              (std::vector<std::string>{"Z:\\games\\Foo\\Game.exe", "-windowed"}));
    EXPECT_TRUE(facts.flatpak);
    // A missing process gives default facts: an empty name, no arguments and no sandbox.
    const ProcessFacts gone = readProcessFacts(proc, 8);
    EXPECT_TRUE(gone.executableName.empty() && gone.commandLine.empty() && !gone.flatpak);
    std::filesystem::remove_all(proc);
}

}  // namespace
}  // namespace tq58n::platform
