// tq58nctl: every device operation of the KALDOR TQ-58N from the command line.

#include <iostream>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tq58n::cli::runCommandLine(args, std::cout, std::cerr);
}
