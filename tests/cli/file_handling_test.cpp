// tq58nctl with the files users give it: links, FIFOs, folders, endless files, files that cannot
// be written, and text that is not text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// FileHandling runs the tool against the files in the test's state folder: path names a file
// there, read returns a file's bytes, and ready creates the virtual mouse's state file before each
// test.
class FileHandling : public StateFolderTest {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode and whole-stream iterators give the exact bytes, so two reads of an unchanged
    // file compare equal; a missing file reads as an empty string.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A failed ASSERT inside this void helper returns only from ready, so the calling test still
    // runs on.
    void ready() { ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0); }
};

// The write must fail with exit code 1, print nothing on standard output and leave the state file
// byte-for-byte as it was before the run.
TEST_F(FileHandling, NothingIsReportedDoneThatTheStateFileCouldNotKeep) {
    ready();
    const std::string before = read(state());
    fs::create_directory(path("m.state.tmp"));  // the save's temporary file cannot be made
    const auto result = runTool({virtualMouse(), "write", "0x1234", "0x56"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_THAT(result.err, HasSubstr("Cannot write"));
    EXPECT_EQ(read(state()), before);
}

TEST_F(FileHandling, StateFileBackupAndSettingsAreWrittenThroughLinks) {
    ready();
    fs::create_directory(path("real"));
    // The state file is moved into real/ and a link takes its place, so each later run reaches it
    // only through the link.
    fs::rename(state(), path("real/m.state"));
    // The relative target is resolved from the link's own folder, dir_, so it names real/m.state.
    fs::create_symlink("real/m.state", state());
    ASSERT_EQ(runTool({virtualMouse(), "write", "0x1234", "0x56"}).exitCode, 0);
    // The save must write through the link rather than replace the link with a plain file.
    EXPECT_TRUE(fs::is_symlink(state()));
    EXPECT_THAT(read(path("real/m.state")), Not(IsEmpty()));
    const auto readBack = runTool({virtualMouse(), "read", "0x1234", "1"});
    EXPECT_THAT(readBack.out, HasSubstr("56"));

    std::ofstream(path("real/good.bf")) << "older backup";
    fs::create_symlink("real/good.bf", path("link.bf"));
    const auto backup = runTool({virtualMouse(), "backup", path("link.bf"), "--force"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_TRUE(fs::is_symlink(path("link.bf")));
    // The file held only the 12-byte "older backup" text, so a size above 4 + 16 + 4 + 8192 = 8216
    // bytes shows the forced backup wrote through the link into real/good.bf.
    EXPECT_GT(fs::file_size(path("real/good.bf")), 4u + 16 + 4 + 8192);
}

TEST_F(FileHandling, FoldersFifosAndEndlessFilesAreRefusedWithTheReason) {
    ready();
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("fifo.mf").c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, so this link stands for an endless file.
    fs::create_symlink("/dev/zero", path("zero.bf"));
    fs::create_directory(path("folder.bf"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The macro case expects "cannot be read" rather than "it is not a regular file", so its
    // refusal comes with a different message.
    const std::vector<Case> cases = {
        {{"restore", path("folder.bf")}, "it is a folder"},  // refused before the question
        {{"restore", path("zero.bf"), "--yes"}, "it is not a regular file"},
        {{"restore", path("fifo"), "--yes"}, "it is not a regular file"},
        {{"macro", "store", "1", path("fifo.mf")}, "cannot be read"},
        {{"firmware", "check", path("fifo")}, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        // Every case runs against the virtual mouse, whose arguments come first.
        std::vector<std::string> args{virtualMouse()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runTool(args);
        EXPECT_EQ(result.exitCode, 1) << c.args[0] << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args[0];
        // The error text must not include "basic_filebuf", a name from the C++ stream library.
        EXPECT_THAT(result.err, Not(HasSubstr("basic_filebuf"))) << c.args[0];
    }
}

}  // namespace
}  // namespace tq58n::test
