#pragma once

#include <string>
#include <vector>

namespace tq58n::test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built tq58nctl with args (no shell interpretation of their contents).
ToolResult runTool(const std::vector<std::string>& args);

}  // namespace tq58n::test
