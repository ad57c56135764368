#pragma once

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

}  // namespace tq58n::test
