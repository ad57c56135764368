// Backup files: the format byte for byte, and backup and restore against the virtual mouse.

#include <gtest/gtest.h>

#include <filesystem>

#include "config/archive.h"
#include "config/backup_restore.h"
#include "config/sync_rig.h"
#include "support/scratch_dir.h"

namespace tq58n::test {
namespace {

using config::BackupParse;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A file of the older version (or any magic) around a memory image.
Bytes fileWith(std::string_view magic, const Bytes& memory, std::uint32_t size) {
    // The size is written as given rather than taken from memory.size(), so tests can build files
    // whose N disagrees with the bytes that follow.
    config::ArchiveWriter out;
    out.string(magic);
    out.u32(size);
    out.bytes(memory);
    return out.data();
}

TEST(ArchiveFields, CountsGrowWithTheLengthAndReadBack) {
    // The lengths sit on both sides of each switch in the count's form.
    for (const std::size_t length : {0u, 8u, 254u, 255u, 0xFFFDu, 0xFFFEu, 70000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        config::ArchiveWriter writer;
        writer.string(text);
        const Bytes& out = writer.data();
        ASSERT_GE(out.size(), 4u);
        // Every string written starts with the marker FF FE FF.
        EXPECT_EQ(out[0], 0xFF);
        EXPECT_EQ(out[1], 0xFE);
        EXPECT_EQ(out[2], 0xFF);
        // The count takes 1 byte below 0xFF, 3 below 0xFFFE, else 7, and each character takes two
        // bytes: 254 gives 3 + 1 + 508 = 512, while 255 already needs 3 count bytes.
        const std::size_t countBytes = length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7;
        EXPECT_EQ(out.size(), 3 + countBytes + 2 * length);
        config::ArchiveReader reader(out);
        EXPECT_EQ(reader.string(), text);
    }
}

TEST(ArchiveFields, EightBitStringsAndEarlyEndsRead) {
    // Without the marker the first byte counts single-byte characters; 0xE9 comes back as the two
    // UTF-8 bytes C3 A9.
    const Bytes eightBit = {0x03, 'a', 0xE9, 'z'};  // é in the Western code page
    EXPECT_EQ(config::ArchiveReader(eightBit).string(), "a\xC3\xA9z");
    // Counts that promise more than the buffer holds, in each count form.
    for (const Bytes& cut : {Bytes{0x05, 'a'}, Bytes{0xFF, 0xFE, 0xFF, 0x02, 'a', 0},
                             Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0xFF}}) {
        EXPECT_EQ(config::ArchiveReader(cut).string(), std::nullopt);
    }
}

TEST(BackupFormat, RoundTripKeepsMemoryAndApplications) {
    Bytes memory(8192);
    // i * 7 wraps modulo 256, so neighbouring bytes differ and a shifted or dropped byte shows.
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7);
    config::ApplicationTable applications;
    applications[1] = {"Spiel für Ü", "/home/me/Games/game.exe", true};
    // 300 characters need the longer count form, and the other entry tests non-ASCII text.
    applications[4] = {std::string(300, 'n'), "C:\\Games\\Alpha.exe", false};

    const auto parsed = config::parseBackup(config::serializeBackup(memory, applications));
    ASSERT_EQ(parsed.outcome, BackupParse::Ok);
    EXPECT_FALSE(parsed.file.olderVersion);
    EXPECT_EQ(parsed.file.memory, memory);
    for (std::size_t n = 0; n < applications.size(); ++n) {
        EXPECT_EQ(parsed.file.applications[n].name, applications[n].name);
        EXPECT_EQ(parsed.file.applications[n].path, applications[n].path);
        EXPECT_EQ(parsed.file.applications[n].enabled, applications[n].enabled);
    }
}

TEST(BackupFormat, RefusesForeignShortAndEmptyFiles) {
    const Bytes memory(64, 0x12);
    const auto whole = config::serializeBackup(memory, {});
    struct Case {
        const char* what;
        Bytes file;
        BackupParse expected;
    };
    // The magic is compared with its case, N of 0 is Empty rather than invalid, and an N of 65
    // over 64 bytes is Truncated.
    const std::vector<Case> cases = {
        {"magic with one letter in another case", fileWith("_@_bF6E_", memory, 64),
         BackupParse::InvalidFormat},
        {"older magic in another case", fileWith("_@_bf6_", memory, 64),
         BackupParse::InvalidFormat},
        {"not an archive at all", bytesOf("hello"), BackupParse::InvalidFormat},
        {"empty file", {}, BackupParse::InvalidFormat},
        {"N of 0", fileWith(config::kBackupMagic, {}, 0), BackupParse::Empty},
        {"N cut short", Bytes(whole.begin(), whole.begin() + 22), BackupParse::Truncated},
        {"memory cut short", fileWith(config::kOlderBackupMagic, memory, 65),
         BackupParse::Truncated},
        {"applications cut short", Bytes(whole.begin(), whole.end() - 1), BackupParse::Truncated},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::parseBackup(c.file).outcome, c.expected) << c.what;
    }
}

// A loaded virtual mouse with a backup/restore flow and a folder for the files.
class BackupRestoreTest : public LoadedMouseTest {
protected:
    // The callback counts saves of the settings so tests can check a restore saves exactly once
    // and a refusal never.
    config::BackupRestore flow{rig.sync.services(), rig.sync, [this] { ++settingsSaved; }};
    ScratchDir dir;
    int settingsSaved = 0;
};

TEST_F(BackupRestoreTest, BackupOfEightKibIsTheWholeMemoryAndFiveEmptyEntries) {
    Bytes memory(8192);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    ASSERT_TRUE(mouse->setMemory(memory));

    const auto file = dir.path() / "mouse.bf";
    ASSERT_EQ(flow.Backup(file).outcome, config::BackupOutcome::Written);
    const std::string text = ScratchDir::read(file);
    const Bytes bytes(text.begin(), text.end());

    // The header is the marker, a one-byte count and eight two-byte characters of magic (20 bytes)
    // plus a 4-byte N; each empty entry is two empty marked strings of 4 bytes and a 4-byte flag.
    ASSERT_EQ(bytes.size(), 4 + 16 + 4 + 8192 + 5 * (4 + 4 + 4));
    const Bytes header = {0xFF, 0xFE, 0xFF, 0x08, '_', 0, '@', 0, '_',  0,    'B',  0,
                          'F',  0,    '6',  0,    'E', 0, '_', 0, 0x00, 0x20, 0x00, 0x00};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), header);
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 24 + 8192), memory);
    const Bytes emptyEntry = {0xFF, 0xFE, 0xFF, 0, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0, 0};
    for (std::size_t n = 0; n < 5; ++n) {
        const auto at = bytes.begin() + 24 + 8192 + static_cast<std::ptrdiff_t>(12 * n);
        EXPECT_EQ(Bytes(at, at + 12), emptyEntry) << n;
    }
    // Seven bytes per read, up to and including the top address.
    EXPECT_EQ(std::ranges::count(commandsOf(*mouse), std::pair{5, 0}), (8192 + 6) / 7);
    // The file goes through a .tmp next to it, and none is left once the backup is written.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "mouse.bf.tmp"));
}

TEST_F(BackupRestoreTest, FailedBackupLeavesAnOlderFileOfTheSameName) {
    const auto file = dir.write("mouse.bf", "older backup");
    // A folder in the temporary file's place makes the write fail before the older file is
    // touched.
    std::filesystem::create_directory(dir.path() / "mouse.bf.tmp");  // cannot be written
    EXPECT_EQ(flow.Backup(file).outcome, config::BackupOutcome::CannotWrite);
    EXPECT_EQ(ScratchDir::read(file), "older backup");
}

TEST_F(BackupRestoreTest, BackupThatMissesAnyReadFailsAndKeepsTheOlderFile) {
    struct Case {
        const char* what;
        emulator::Faults faults;
    };
    emulator::Faults unplugged, silent, busy;
    // Unplugged after 300 reports, one answer lost, and the mouse busy for good: each must fail
    // the backup.
    unplugged.unplugAfterReports = 300;
    silent.loseAnswers = 1;
    busy.busyStuck = true;
    for (const Case& c : {Case{"unplugged half-way", unplugged}, Case{"one lost answer", silent},
                          Case{"busy for good", busy}}) {
        SCOPED_TRACE(c.what);
        const auto file = dir.write("mouse.bf", "older backup");
        mouse->setFaults(c.faults);
        EXPECT_EQ(flow.Backup(file).outcome, config::BackupOutcome::ReadFailed);
        EXPECT_EQ(ScratchDir::read(file), "older backup");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "mouse.bf.tmp"));
        // Clears the faults so the next case starts from a working mouse.
        mouse->setFaults({});
    }
}

TEST_F(BackupRestoreTest, RestoreWritesExactlyNBytesInPiecesOf32AndReloads) {
    Bytes memory = mouse->memory();
    memory[0x004] = 33;  // DPI level 0: X and Y steps
    memory[0x005] = 44;
    memory[0x1234] = 0xAB;
    config::ApplicationTable applications;
    applications[2] = {"Game", "/usr/games/game", true};
    const auto file = dir.path() / "mouse.bf";
    {
        const auto bytes = config::serializeBackup(memory, applications);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The confirmation question is answered yes; its text is checked just below.
    rig.ui.answerYes = true;
    ASSERT_TRUE(flow.confirmRestore());
    EXPECT_EQ(rig.ui.questions.back(), "Restore: Current setting will be overwritten !! continue?");
    const int loadsBefore = rig.ui.loads;

    const auto result = flow.Restore(file);
    ASSERT_EQ(result.outcome, config::RestoreOutcome::Restored);
    EXPECT_EQ(result.memorySize, 8192u);

    std::size_t commits = 0, written = 0;
    std::uint32_t expectedAddress = 0;
    for (const auto& request : mouse->traffic().requests()) {
        // Only write commands, bytes 5 and 2, are counted; the address is bytes 3 to 5
        // little-endian and byte 6 is the length.
        if (request[1] != 5 || request[2] != 2) continue;
        const std::uint32_t address = request[3] | request[4] << 8 | request[5] << 16;
        EXPECT_EQ(address, expectedAddress);
        EXPECT_EQ(request[6], 32);
        // The writes must run from address 0 in unbroken 32-byte steps: 8192 / 32 = 256 of them.
        expectedAddress += 32;
        ++commits;
        written += request[6];
    }
    EXPECT_EQ(commits, 8192u / 32);
    EXPECT_EQ(written, 8192u);
    EXPECT_EQ(mouse->memory(), memory);
    EXPECT_EQ(settingsSaved, 1);
    EXPECT_EQ(rig.ui.loads, loadsBefore + 1);
    const auto model = rig.model.snapshot();
    // The reload after restore decodes the new DPI bytes, and the file's application table reaches
    // profile 2.
    EXPECT_EQ(model.dpi[0], (config::DpiLevel{33, 44}));
    EXPECT_EQ(model.profiles[2].application.path, "/usr/games/game");
    EXPECT_TRUE(model.profiles[2].application.enabled);
}

TEST_F(BackupRestoreTest, OlderVersionClearsTheApplicationsAndKeepsTheMemory) {
    // An application set before the restore makes the clearing below visible.
    rig.model.update(config::model_change::kApplications, [](config::ConfigurationModel& m) {
        m.profiles[1].application = {"Old", "/opt/old", true};
    });
    Bytes memory = mouse->memory();
    memory[0x300] = 0x77;
    // The older magic has no application entries after the memory.
    const auto bytes = fileWith(config::kOlderBackupMagic, memory, 8192);
    const auto file = dir.path() / "old.bf";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const auto result = flow.Restore(file);
    ASSERT_EQ(result.outcome, config::RestoreOutcome::Restored);
    EXPECT_TRUE(result.olderVersion);
    EXPECT_EQ(mouse->memory(), memory);
    const auto model = rig.model.snapshot();
    for (const auto& profile : model.profiles) {
        EXPECT_EQ(profile.application.path, "");
        EXPECT_EQ(profile.application.name, "");
        EXPECT_FALSE(profile.application.enabled);
    }
    EXPECT_EQ(settingsSaved, 1);
}

TEST_F(BackupRestoreTest, RefusedFilesWriteNothing) {
    const Bytes memory(64, 0x33);
    struct Case {
        const char* what;
        Bytes file;
        config::RestoreOutcome expected;
        bool message;
    };
    // Three bytes short leaves the applications incomplete.
    auto cut = config::serializeBackup(memory, {});
    cut.resize(cut.size() - 3);
    const std::vector<Case> cases = {
        {"magic in another case", fileWith("_@_BF6e_", memory, 64),
         config::RestoreOutcome::InvalidFormat, true},
        {"ends before the applications", cut, config::RestoreOutcome::InvalidFormat, true},
        {"ends inside the memory", fileWith(config::kBackupMagic, memory, 8192),
         config::RestoreOutcome::InvalidFormat, true},
        {"N of 0", fileWith(config::kBackupMagic, {}, 0), config::RestoreOutcome::Empty, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.path() / "refused.bf";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()),
                   static_cast<std::streamsize>(c.file.size()));
        rig.ui.messages.clear();
        // Cleared per case, so the empty-traffic check covers only this restore.
        mouse->traffic().clear();
        EXPECT_EQ(flow.Restore(file).outcome, c.expected);
        EXPECT_TRUE(mouse->traffic().requests().empty());
        EXPECT_EQ(rig.ui.messages, c.message ? std::vector<std::string>{"invalid format !!"}
                                             : std::vector<std::string>{});
    }
    // A path that does not exist cannot be opened.
    EXPECT_EQ(flow.Restore(dir.path() / "missing.bf").outcome, config::RestoreOutcome::CannotOpen);
    // A folder is refused with its reason rather than read.
    const auto folder = flow.Restore(dir.path());
    EXPECT_EQ(folder.outcome, config::RestoreOutcome::CannotOpen);
    EXPECT_NE(folder.problem.find("it is a folder"), std::string::npos) << folder.problem;
    EXPECT_TRUE(mouse->traffic().requests().empty());
    // No refusal reached the save callback.
    EXPECT_EQ(settingsSaved, 0);
}

TEST(BackupFileName, ProposesTheDate) {
    // Month and day are padded to two digits and joined with hyphens after "mouse_".
    EXPECT_EQ(config::BackupRestore::proposedFileName(2026, 3, 7), "mouse_2026-03-07");
}

}  // namespace
}  // namespace tq58n::test
