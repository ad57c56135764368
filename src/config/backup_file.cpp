#include "config/backup_file.h"

#include "config/archive_string.h"

namespace tq58n::config {

std::vector<std::uint8_t> serializeBackup(std::span<const std::uint8_t> memory,
                                          const ApplicationTable& applications) {
    std::vector<std::uint8_t> out;
    out.reserve(memory.size() + 256);
    appendArchiveString(out, kBackupMagic);
    const auto size = static_cast<std::uint32_t>(memory.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    out.insert(out.end(), memory.begin(), memory.end());
    for (const auto& application : applications) {
        appendArchiveString(out, application.name);
        appendArchiveString(out, application.path);
        const std::uint8_t flag = application.enabled ? 1 : 0;
        out.insert(out.end(), {flag, 0, 0, 0});
    }
    return out;
}

BackupParseResult parseBackup(std::span<const std::uint8_t> bytes) {
    ArchiveReader reader(bytes);
    BackupParseResult result;
    const auto magic = reader.string();
    if (!magic || (*magic != kBackupMagic && *magic != kOlderBackupMagic)) return result;
    result.file.olderVersion = *magic == kOlderBackupMagic;

    const auto size = reader.u32();
    if (!size) return {BackupParse::Truncated, {}};
    if (*size < 1) return {BackupParse::Empty, {}};
    const auto memory = reader.bytes(*size);
    if (!memory) return {BackupParse::Truncated, {}};
    result.file.memory.assign(memory->begin(), memory->end());

    if (!result.file.olderVersion) {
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
