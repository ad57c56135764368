#pragma once

namespace tq58n::cli {

// tq58nctl's exit status, the same for every verb.
enum ExitCode : int {
    kSuccess = 0,
    kFailed = 1,   // the mouse answered wrongly, a file is invalid, an operation failed
    kUsage = 2,    // the command line is wrong
    kNoMouse = 3,  // no mouse found
};

}  // namespace tq58n::cli
