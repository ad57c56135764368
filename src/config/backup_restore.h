#pragma once
// "Backup" and "Restore": the mouse's whole memory and the per-profile application settings to
// and from a backup file. Both run on a worker thread of their own; the restore ends with a new
// load of the configuration, on that same thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/backup_file.h"
#include "config/configuration_sync.h"

namespace tq58n::config {

enum class BackupOutcome {
    Written,
    NoMouse,
    // The mouse did not answer every read (unplugged, silent or busy): nothing was written.
    ReadFailed,
    CannotWrite,  // the file could not be created or replaced; an older file stays as it was
};

struct BackupResult {
    BackupOutcome outcome = BackupOutcome::NoMouse;
    std::string problem;  // with CannotWrite: one sentence saying why
};

enum class RestoreOutcome {
    Restored,
    NoMouse,
    CannotOpen,     // nothing happens; `problem` says why
    InvalidFormat,  // "invalid format !!" was shown; nothing was written to the mouse
    Empty,          // N below 1: nothing written, no message
    // The mouse did not take every piece (unplugged, silent or busy): its memory may be partly
    // overwritten; the application table and the settings file were left as they were.
    WriteFailed,
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::NoMouse;
    std::size_t memorySize = 0;  // bytes written into the mouse
    bool olderVersion = false;   // the file carried no applications; the table was cleared
    std::string problem;         // with CannotOpen: one sentence saying why
};

// Far more than any backup holds (64 KiB of memory and five application entries): a larger
// file is refused before it is read into memory.
inline constexpr std::size_t kLargestBackupFile = 4 * 1024 * 1024;

class BackupRestore {
public:
    // `saveSettings` writes the settings file after a restore changed the application table.
    BackupRestore(SyncServices services, ConfigurationSync& sync,
                  std::function<void()> saveSettings)
        : s_(services), sync_(sync), saveSettings_(std::move(saveSettings)) {}

    // The file name the save dialog proposes: "mouse_" and the date as yyyy-MM-dd.
    static std::string proposedFileName(int year, int month, int day);

    // The whole memory, 0 to MemoryTop, in reads of seven bytes with progress; nothing when a
    // read went unanswered, since a copy with holes would restore as a damaged configuration.
    std::optional<std::vector<std::uint8_t>> readMemory();

    // Reads the memory and writes the file through a temporary file renamed into place.
    [[nodiscard]] BackupResult Backup(const std::filesystem::path& file);

    // The main window's question before a restore; true on Yes.
    bool confirmRestore();
    // Writes the file's memory into the mouse in 32-byte pieces, takes over its application
    // table, saves the settings and loads the configuration again. The table and the settings
    // change only once the mouse has taken every piece.
    [[nodiscard]] RestoreResult Restore(const std::filesystem::path& file);

private:
    SyncServices s_;
    ConfigurationSync& sync_;
    std::function<void()> saveSettings_;
};

}  // namespace tq58n::config
