#pragma once

namespace tq58n::platform {

// Whether standard error is a terminal (progress bars are drawn only there).
bool standardErrorIsTerminal();

}  // namespace tq58n::platform
