#pragma once
// Switching pointer acceleration off, as the program's "disable acceleration" option asks.

#include <memory>
#include <string>

namespace tq58n::platform {

struct AccelerationOutcome {
    bool switchedOff = false;
    std::string message;  // one sentence for the user: what was done, or why nothing was
};

class AccelerationControl {
public:
    virtual ~AccelerationControl() = default;
    [[nodiscard]] virtual AccelerationOutcome switchAccelerationOff() = 0;
};

// X11: the flat profile on every pointer that offers one, else the server's acceleration set to
// none. Other sessions: does nothing and says so.
[[nodiscard]] std::unique_ptr<AccelerationControl> makeSystemAccelerationControl();

}  // namespace tq58n::platform
