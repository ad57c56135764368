#include "platform/process_facts.h"

#include <fstream>
#include <iterator>

#include "platform/linux/process_name.h"

namespace tq58n::platform {

namespace {

constexpr std::size_t kLongestCommandLine = 64 * 1024;

}  // namespace

ProcessFacts readProcessFacts(const std::filesystem::path& procRoot, long pid) {
    ProcessFacts facts;
    if (pid <= 0) return facts;
    const std::filesystem::path process = procRoot / std::to_string(pid);
    facts.executableName = executableNameOfProcess(procRoot, pid);
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::string all;
    all.resize(kLongestCommandLine);
    in.read(all.data(), static_cast<std::streamsize>(all.size()));
    all.resize(static_cast<std::size_t>(in.gcount()));
    // NUL-separated, with a NUL after the last argument.
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        facts.commandLine.push_back(
            all.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::error_code error;
    facts.flatpak = std::filesystem::exists(process / "root" / ".flatpak-info", error);
    return facts;
}

}  // namespace tq58n::platform
