// Reading only regular files up to a limit, and writing through a temporary file, links and
// permissions included.

#include "files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/scratch_dir.h"

namespace tq58n::files {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

std::string text(const WholeFile& file) {
    return std::string(file.bytes.begin(), file.bytes.end());
}

// Whether this process may write a file whatever its mode says (root may).
bool writesReadOnlyFiles(const fs::path& file) {
    // Append mode opens the file for writing without truncating it, so the check leaves the file
    // under test unchanged.
    return static_cast<bool>(std::ofstream(file, std::ios::app));
}

// Links are followed to the file they name, a file of exactly the limit is read whole, and an
// empty file reads as no bytes rather than as an error.
TEST(ReadRegularFile, ReadsFilesAndLinksToThemUpToTheLimit) {
    ScratchDir dir;
    const auto file = dir.write("a.bin", "12345");
    fs::create_symlink(file, dir.path() / "link");
    EXPECT_EQ(text(readRegularFile(file, 5)), "12345");
    EXPECT_EQ(text(readRegularFile(dir.path() / "link", 5)), "12345");
    EXPECT_EQ(text(readRegularFile(dir.write("empty", ""), 5)), "");
}

TEST(ReadRegularFile, RefusesWhatIsNoRegularFileOrTooLarge) {
    ScratchDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "endless");
    struct Case {
        const char* what;
        fs::path path;
        ReadError error;
        const char* reason;
    };
    // The limit is 5 bytes, so "123456" is one byte too many; the FIFO and the link to /dev/zero
    // must be refused by kind, before anything would block or read without end.
    const Case cases[] = {
        {"missing", dir.path() / "none", ReadError::Missing, "No such file or directory"},
        {"folder", dir.path(), ReadError::NotRegular, "it is a folder"},
        {"FIFO (would block)", fifo, ReadError::NotRegular, "it is not a regular file"},
        {"endless device", dir.path() / "endless", ReadError::NotRegular,
         "it is not a regular file"},
        {"one byte too many", dir.write("six", "123456"), ReadError::TooLarge,
         "it is larger than 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WholeFile read = readRegularFile(c.path, 5);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.reason, c.reason);
        // A refused read carries an error kind and a reason phrase but never any bytes.
        EXPECT_TRUE(read.bytes.empty());
    }
    // readFailure turns the reason into a full sentence with the quoted path and a closing period.
    EXPECT_EQ(readFailure(dir.path(), readRegularFile(dir.path(), 5)),
              "Cannot read '" + dir.path().string() + "': it is a folder.");
}

TEST(WriteWholeFile, ReplacesTheFileAndKeepsItsPermissions) {
    ScratchDir dir;
    const auto file = dir.write("set.ini", "old");
    // These permissions, owner read and write plus group read, must survive the replacement, so
    // the new file cannot just get default permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(writeWholeFile(file, std::string_view("new")), "");
    EXPECT_EQ(ScratchDir::read(file), "new");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(dir.path() / "set.ini.tmp"));
}

TEST(WriteWholeFile, WritesThroughLinksToTheirTargets) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "real");
    const auto target = dir.write("real/set.ini", "old");
    const auto link = dir.path() / "set.ini";
    fs::create_symlink("real/set.ini", link);  // relative, as users make them
    const auto linkToLink = dir.path() / "again.ini";
    fs::create_symlink(link, linkToLink);
    const auto dangling = dir.path() / "new.ini";
    fs::create_symlink(dir.path() / "real" / "created.ini", dangling);

    // Writing through a chain of two links must reach the final target and leave both links as
    // links; no temporary file is left beside the target.
    EXPECT_EQ(writeWholeFile(linkToLink, std::string_view("new")), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(linkToLink));
    EXPECT_EQ(ScratchDir::read(target), "new");
    EXPECT_FALSE(fs::exists(dir.path() / "real" / "set.ini.tmp"));

    // A link whose target does not exist yet creates that target and stays a link.
    EXPECT_EQ(writeWholeFile(dangling, std::string_view("made")), "");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ScratchDir::read(dir.path() / "real" / "created.ini"), "made");

    // A link that points to itself cannot be resolved, so the write must fail.
    fs::create_symlink("loop", dir.path() / "loop");
    EXPECT_NE(writeWholeFile(dir.path() / "loop", std::string_view("x")), "");
}

TEST(WriteWholeFile, RefusesReadOnlyFilesFoldersAndNonRegularTargets) {
    ScratchDir dir;
    EXPECT_NE(writeWholeFile(dir.path(), std::string_view("x")).find("not a regular file"),
              std::string::npos);
    // writeProblem gives the same kind of error as a write would, without writing anything.
    EXPECT_NE(writeWholeFile(dir.path() / "no" / "such", std::string_view("x")), "");
    EXPECT_NE(writeProblem(dir.path() / "no" / "such"), "");

    const auto file = dir.write("state", "old");
    fs::permissions(file, fs::perms::owner_read);
    // When the process may write read-only files anyway, the rest of this test cannot fail a write
    // and is skipped.
    if (writesReadOnlyFiles(file)) GTEST_SKIP() << "this user may write read-only files";
    const std::string problem = writeWholeFile(file, std::string_view("new"));
    EXPECT_NE(problem.find("Cannot write"), std::string::npos) << problem;
    EXPECT_EQ(writeProblem(file), problem);
    EXPECT_EQ(ScratchDir::read(file), "old");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read);

    const auto folder = dir.path() / "locked";
    fs::create_directory(folder);
    // Without write permission on the folder, no new file can be created in it, even though the
    // folder can still be read and entered.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(writeProblem(folder / "m.state"), "");
    EXPECT_NE(writeWholeFile(folder / "m.state", std::string_view("x")), "");
    EXPECT_FALSE(fs::exists(folder / "m.state"));
    // Full rights are given back so the folder and its contents can be deleted afterwards.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST(WriteWholeFile, AStaleTemporaryFileOrLinkIsReplacedNotFollowed) {
    ScratchDir dir;
    const auto elsewhere = dir.write("elsewhere", "keep");
    // A leftover link at the temporary name would send the write elsewhere if it were followed;
    // the write must replace it, leaving "elsewhere" as it was.
    fs::create_symlink(elsewhere, dir.path() / "set.ini.tmp");
    EXPECT_EQ(writeWholeFile(dir.path() / "set.ini", std::string_view("new")), "");
    EXPECT_EQ(ScratchDir::read(elsewhere), "keep");
    EXPECT_EQ(ScratchDir::read(dir.path() / "set.ini"), "new");
    EXPECT_EQ(writeProblem(dir.path() / "set.ini"), "");
}

}  // namespace
}  // namespace tq58n::files
