#pragma once
// The backup file (*.bf): a byte-for-byte copy of the mouse's memory with the PC-side
// per-profile application settings. Two versions exist: "_@_BF6E_" (written and read) and the
// older "_@_BF6_" without the application block (read only). The layout is shared with the
// Windows program, so files move between both in either direction.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "config/config_layout.h"
#include "config/configuration_model.h"

namespace tq58n::config {

inline constexpr std::string_view kBackupMagic = "_@_BF6E_";
inline constexpr std::string_view kOlderBackupMagic = "_@_BF6_";

using ApplicationTable = std::array<ProfileApplication, layout::kProfileCount>;

struct BackupFile {
    std::vector<std::uint8_t> memory;  // from address 0 on; its size is the file's N
    // Empty entries for the older version, which carries none.
    ApplicationTable applications;
    bool olderVersion = false;
};

// The current version's bytes.
std::vector<std::uint8_t> serializeBackup(std::span<const std::uint8_t> memory,
                                          const ApplicationTable& applications);

enum class BackupParse {
    Ok,
    InvalidFormat,  // neither magic (compared exactly, case included)
    Empty,          // N is 0: nothing to restore
    Truncated,      // the file ends before its N bytes or its application entries
};

struct BackupParseResult {
    BackupParse outcome = BackupParse::InvalidFormat;
    BackupFile file;
};

BackupParseResult parseBackup(std::span<const std::uint8_t> bytes);

}  // namespace tq58n::config
