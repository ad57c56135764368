#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
// writes the files of the user running the tests (set.ini under Documents) nor reaches the
// user's running tray application (through $XDG_RUNTIME_DIR).
class PrivateHome {
public:
    PrivateHome()
        : path_(std::filesystem::temp_directory_path() /
                ("tq58nctl-test-home-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_ / ".config");
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        // A file where the cache folder's parent would be: the defaults cache can be neither
        // read nor written.
        std::ofstream(path_ / "no-cache") << "";
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + path_.string(), "XDG_CONFIG_HOME=" + (path_ / ".config").string(),
                "XDG_DATA_HOME=" + (path_ / ".local/share").string(),
                // No defaults cache unless a test gives one: every load is the whole sequence.
                "XDG_CACHE_HOME=" + (path_ / "no-cache" / "cache").string(),
                "XDG_RUNTIME_DIR=" + runtime().string()};
    }
    std::filesystem::path runtime() const { return path_ / "run"; }

private:
    std::filesystem::path path_;
};

// The environment of a run: the test's own, then the private home's, then the caller's
// entries; the last entry of a name wins.
const PrivateHome& privateHome() {
    static const PrivateHome home;
    return home;
}

std::vector<std::string> toolEnvironment(const std::vector<std::string>& environment) {
    std::vector<std::string> overrides = privateHome().environment();
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    const auto nameOf = [](const std::string& entry) {
        return entry.substr(0, entry.find('=') + 1);
    };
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
    return unique;
}

// Starts tq58nctl with standard input empty and its output in the two files; 0 when it could
// not be started.
pid_t spawnTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                const std::filesystem::path& outPath, const std::filesystem::path& errPath) {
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
    std::vector<std::string> variables = toolEnvironment(environment);
    std::vector<char*> envPointers;
    for (auto& variable : variables) envPointers.push_back(variable.data());
    envPointers.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, TQ58NCTL_PATH, &actions, nullptr, pointers.data(), envPointers.data()) !=
        0) {
        pid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs may overlap (tests start several at once), so each has output files of its own.
std::atomic<int> runs{0};

std::filesystem::path outputFile(const std::string& tag, const char* kind) {
    return std::filesystem::temp_directory_path() /
           ("tq58nctl-test-" + std::to_string(::getpid()) + tag + kind);
}

}  // namespace

std::filesystem::path toolRuntimeFolder() {
    return privateHome().runtime();
}

ToolResult runTool(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
    const auto tag = "-" + std::to_string(++runs);
    const auto outPath = outputFile(tag, ".out");
    const auto errPath = outputFile(tag, ".err");
    ToolResult result;
    if (const pid_t pid = spawnTool(args, environment, outPath, errPath); pid != 0) {
        result.exitCode = waitForExit(pid);
    }
    result.out = readWhole(outPath);
    result.err = readWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

BackgroundTool::BackgroundTool(const std::vector<std::string>& args,
                               const std::vector<std::string>& environment)
    : outPath_(outputFile("-background-" + std::to_string(++runs), ".out")),
      errPath_(std::filesystem::path(outPath_).replace_extension(".err")) {
    pid_ = spawnTool(args, environment, outPath_, errPath_);
}

BackgroundTool::~BackgroundTool() {
    if (pid_ != 0) {
        ::kill(pid_, SIGKILL);
        (void)waitForExit(pid_);
    }
    std::error_code ignored;
    std::filesystem::remove(outPath_, ignored);
    std::filesystem::remove(errPath_, ignored);
}

std::string BackgroundTool::output() const {
    return readWhole(outPath_);
}

namespace {

int occurrences(const std::string& out, const std::string& text) {
    int found = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size())) {
        ++found;
    }
    return found;
}

}  // namespace

bool BackgroundTool::waitForOutput(const std::string& text, int count) {
    // A bound against a hang, not a speed goal: the run needs a small part of it.
    for (int tries = 0; tries < 3000 && pid_ != 0; ++tries) {
        if (occurrences(output(), text) >= count) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return occurrences(output(), text) >= count;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return occurrences(output(), text) >= count;
}

ToolResult BackgroundTool::stop(int signal) {
    ToolResult result;
    if (pid_ != 0) {
        ::kill(pid_, signal);
        result.exitCode = waitForExit(pid_);
        pid_ = 0;
    }
    result.out = readWhole(outPath_);
    result.err = readWhole(errPath_);
    return result;
}

}  // namespace tq58n::test
