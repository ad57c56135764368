#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tq58n::test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built tq58nctl with args (no shell interpretation of their contents). Each entry of
// environment ("NAME=value") is added to, or replaces, the test's own environment.
ToolResult runTool(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {});

// The runtime folder ($XDG_RUNTIME_DIR) of every run, private to the test process.
std::filesystem::path toolRuntimeFolder();

// tq58nctl running in the background (as runTool starts it) until stopped; killed if the test
// ends first.
class BackgroundTool {
public:
    explicit BackgroundTool(const std::vector<std::string>& args,
                            const std::vector<std::string>& environment = {});
    ~BackgroundTool();
    BackgroundTool(const BackgroundTool&) = delete;
    BackgroundTool& operator=(const BackgroundTool&) = delete;

    // Standard output so far.
    std::string output() const;
    // Waits until standard output holds text (count times); false when the run ended (or hung)
    // without it.
    bool waitForOutput(const std::string& text, int count = 1);
    // Sends the signal and waits for the run to end.
    ToolResult stop(int signal);

private:
    std::filesystem::path outPath_, errPath_;
    int pid_ = 0;
};

}  // namespace tq58n::test
