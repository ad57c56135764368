/*
 * Turns a memory image and the per-profile application table into the backup layout, and parses
 * that layout back. The order is the magic string, a 32-bit memory size, the memory bytes, then
 * for each profile its name, path and a 32-bit enabled flag. parseBackup accepts either magic and
 * reads the application block only for the newer one.
 */
#include "config/backup_file.h"

#include "config/archive.h"

namespace tq58n::config {

std::vector<std::uint8_t> serializeBackup(std::span<const std::uint8_t> memory,
                                          const ApplicationTable& applications) {
    ArchiveWriter out;
    out.string(kBackupMagic);
    // The size is stored as 32 bits and read back by parseBackup before the memory bytes.
    out.u32(static_cast<std::uint32_t>(memory.size()));
    out.bytes(memory);
    for (const auto& application : applications) {
        out.string(application.name);
        out.string(application.path);
        // Written as exactly 1 or 0.
        out.u32(application.enabled ? 1 : 0);
    }
    return out.data();
}

BackupParseResult parseBackup(std::span<const std::uint8_t> bytes) {
    ArchiveReader reader(bytes);
    BackupParseResult result;
    const auto magic = reader.string();
    // A missing string or an unknown magic leaves the outcome at its default, InvalidFormat.
    if (!magic || (*magic != kBackupMagic && *magic != kOlderBackupMagic)) return result;
    result.file.olderVersion = *magic == kOlderBackupMagic;

    const auto size = reader.u32();
    if (!size) return {BackupParse::Truncated, {}};
    // A size of 0 is read as Empty, not Ok.
    if (*size < 1) return {BackupParse::Empty, {}};
    const auto memory = reader.bytes(*size);
    if (!memory) return {BackupParse::Truncated, {}};
    result.file.memory.assign(memory->begin(), memory->end());

    if (!result.file.olderVersion) {
        // The number of entries comes from the fixed table size, not from the file; any bytes
        // after the last entry are ignored.
        for (auto& application : result.file.applications) {
            auto name = reader.string();
            auto path = reader.string();
            const auto flag = reader.u32();
            if (!name || !path || !flag) return {BackupParse::Truncated, {}};
            // Only 1 switches an entry on, as the foreground switching tests it.
            application = {std::move(*name), std::move(*path), *flag == 1};
        }
    }
    result.outcome = BackupParse::Ok;
    return result;
}

}  // namespace tq58n::config
