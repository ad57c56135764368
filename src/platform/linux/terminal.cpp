/*
 * Answers whether standard error is a terminal by asking isatty about its descriptor.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace tq58n::platform {

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace tq58n::platform
