#pragma once
// Input the program injects on the mouse's behalf: horizontal scrolling for the tilt buttons,
// the pointer nudge of the lift-off test and a virtual touch whose one contact follows the
// pointer. The devices are created once and reused; every call may come from any thread.

#include <memory>
#include <string>

namespace tq58n::platform {

// A point on the whole desktop (all screens), in pixels from its top-left corner.
struct DesktopPoint {
    int x = 0;
    int y = 0;
};

struct DesktopSize {
    int width = 0;
    int height = 0;
};

class InputInjector {
public:
    virtual ~InputInjector() = default;

    // detents wheel notches, positive to the right (120 units of high-resolution scrolling each).
    [[nodiscard]] virtual bool scrollHorizontally(int detents) = 0;

    // A relative pointer movement, as a mouse makes it (pointer acceleration applies).
    [[nodiscard]] virtual bool nudgePointer(int dx, int dy) = 0;

    // The virtual touch: the contact goes down at a point, moves, and lifts. desktop is the size
    // of the whole desktop that the touch surface covers.
    [[nodiscard]] virtual bool touchDown(DesktopPoint at, DesktopSize desktop) = 0;
    [[nodiscard]] virtual bool touchMove(DesktopPoint at, DesktopSize desktop) = 0;
    [[nodiscard]] virtual bool touchUp() = 0;
};

struct InputInjectorResult {
    std::unique_ptr<InputInjector> injector;  // null when the devices cannot be created
    std::string error;                        // then: one sentence saying why and what to do
};

[[nodiscard]] InputInjectorResult makeSystemInputInjector();

}  // namespace tq58n::platform
