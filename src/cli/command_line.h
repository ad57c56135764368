#pragma once
// tq58nctl's command line: the global options, the verbs, and the verb's exit status. main runs
// it on the process's arguments; a test runs it in its own process on an in-process mouse.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/session.h"

namespace tq58n::cli {

// args without the program's name. Results go to out, failures to err. With inProcess the
// command works on that mouse, as with --virtual-mouse.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const InProcessMouse* inProcess = nullptr);

}  // namespace tq58n::cli
