#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tq58n::test {

namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every run gets a home folder of the test process's own, so that tq58nctl never reads or
// writes the files of the user running the tests (set.ini under Documents).
class PrivateHome {
public:
    PrivateHome()
        : path_(std::filesystem::temp_directory_path() /
                ("tq58nctl-test-home-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_ / ".config");
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + path_.string(), "XDG_CONFIG_HOME=" + (path_ / ".config").string(),
                "XDG_DATA_HOME=" + (path_ / ".local/share").string()};
    }

private:
    std::filesystem::path path_;
};

}  // namespace

ToolResult runTool(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
    const auto dir = std::filesystem::temp_directory_path();
    // Runs may overlap (tests start two at once), so each has files of its own.
    static std::atomic<int> runs{0};
    const auto tag = std::to_string(::getpid()) + "-" + std::to_string(++runs);
    const auto outPath = dir / ("tq58nctl-test-" + tag + ".out");
    const auto errPath = dir / ("tq58nctl-test-" + tag + ".err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv = {TQ58NCTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    static const PrivateHome home;
    std::vector<std::string> overrides = home.environment();
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    const auto nameOf = [](const std::string& entry) {
        return entry.substr(0, entry.find('=') + 1);
    };
    // The last entry of a name wins: the caller's over the private home's over the test's own.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    variables.insert(variables.end(), overrides.begin(), overrides.end());
    std::vector<std::string> unique;
    for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const std::string& kept) {
            return nameOf(kept) == nameOf(*it);
        });
        if (!seen) unique.push_back(*it);
    }
    variables = std::move(unique);
    std::vector<char*> envPointers;
    for (auto& variable : variables) envPointers.push_back(variable.data());
    envPointers.push_back(nullptr);

    ToolResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, TQ58NCTL_PATH, &actions, nullptr, pointers.data(), envPointers.data()) ==
        0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readWhole(outPath);
    result.err = readWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace tq58n::test
