// Backup files (.bf): the parser, and the round trip of what it accepts.

#include "config/backup_file.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = config::parseBackup(std::span(data, size));
    // Only a file that parses Ok and is not marked olderVersion goes on to the round trip.
    if (parsed.outcome != config::BackupParse::Ok || parsed.file.olderVersion) return 0;
    const auto again =
        config::parseBackup(config::serializeBackup(parsed.file.memory, parsed.file.applications));
    if (again.outcome != config::BackupParse::Ok || again.file.memory != parsed.file.memory)
        __builtin_trap();
    // Of the applications, only each one's enabled flag must survive the round trip.
    for (std::size_t n = 0; n < again.file.applications.size(); ++n) {
        if (again.file.applications[n].enabled != parsed.file.applications[n].enabled)
            __builtin_trap();
    }
    return 0;
}
