#include "platform/linux/process_name.h"

#include <system_error>

namespace tq58n::platform {

std::string executableNameOfProcess(const std::filesystem::path& procRoot, long pid) {
    if (pid <= 0) return {};
    std::error_code error;
    const auto target =
        std::filesystem::read_symlink(procRoot / std::to_string(pid) / "exe", error);
    if (error) return {};
    std::string name = target.filename().string();
    // The kernel marks an executable replaced on disk (an update while it runs).
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
}

}  // namespace tq58n::platform
