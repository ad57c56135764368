/*
 * Names the program behind a focused window and filters focus reports by sender. A Flatpak's app
 * id is used first; a Wine process is named after its first .exe argument; otherwise the
 * executable name stands.
 */
#include "app/foreground_program.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tq58n::app {

namespace {

// Longer app ids are no app id: a reverse-DNS name never comes near it.
constexpr std::size_t kLongestAppId = 255;

bool endsWithExe(std::string_view argument) {
    constexpr std::string_view kExe = ".exe";
    // Something must come before the suffix, so ".exe" alone does not count; the tail is compared
    // lower-cased, so "GAME.EXE" matches.
    if (argument.size() <= kExe.size()) return false;
    const std::string_view tail = argument.substr(argument.size() - kExe.size());
    return std::equal(tail.begin(), tail.end(), kExe.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string lastComponent(std::string_view path) {
    // Splits on both slash and backslash, since Wine arguments carry Windows paths.
    const auto separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace

std::string windowsExecutableName(const std::vector<std::string>& commandLine) {
    for (const std::string& argument : commandLine) {
        if (endsWithExe(argument)) return lastComponent(argument);
    }
    return {};
}

bool isWineLoader(std::string_view executableName) {
    constexpr std::array<std::string_view, 4> kLoaders = {"wine", "wine64", "wine-preloader",
                                                          "wine64-preloader"};
    return std::find(kLoaders.begin(), kLoaders.end(), executableName) != kLoaders.end();
}

std::string foregroundProgramName(const platform::ProcessFacts& facts, std::string_view appId) {
    // An empty app id, or one longer than 255 characters, is ignored, and the name comes from the
    // process checks instead.
    if (facts.flatpak && !appId.empty() && appId.size() <= kLongestAppId) {
        return std::string(appId);
    }
    // Wine names its processes after the Windows program: argv[0] is its Windows path.
    const bool windowsProgram = isWineLoader(facts.executableName) ||
                                (!facts.commandLine.empty() && endsWithExe(facts.commandLine[0]));
    if (windowsProgram) {
        if (std::string name = windowsExecutableName(facts.commandLine); !name.empty()) return name;
    }
    return facts.executableName;
}

bool fromCompositor(std::string_view sender, std::span<const std::string> compositorOwners) {
    if (sender.empty()) return false;
    return std::any_of(compositorOwners.begin(), compositorOwners.end(),
                       [&](const std::string& owner) { return !owner.empty() && owner == sender; });
}

}  // namespace tq58n::app
