#pragma once
// The on-screen display's worker: draws the panel when it changed and fades it in and out,
// ticking every 20 ms while something changes (60 ms after a tick with nothing to draw). When
// nothing is shown or due, run() waits for the next notification instead of ticking.

#include "app/display_state.h"
#include "app/quit_flag.h"
#include "device/sleeper.h"

namespace tq58n::app {

// The display window: top-most, click-through, never activated (drawn by the windows layer).
class DisplaySurface {
public:
    virtual ~DisplaySurface() = default;
    // Draws a frame; the surface keeps one drawing at a time (the paint handler draws too).
    virtual void render(const DisplayFrame& frame) = 0;
    virtual bool visible() const = 0;
    // Shows the window on top without activating, moving or sizing it.
    virtual void show() = 0;
    virtual void hide() = 0;
};

inline constexpr int kBusyTickMs = 20;
inline constexpr int kIdleTickMs = 60;

class DisplayWorker {
public:
    DisplayWorker(DisplayState& state, DisplaySurface& surface, device::Sleeper& sleeper,
                  const QuitFlag& quit)
        : state_(state), surface_(surface), sleeper_(sleeper), quit_(quit) {}

    // One tick: draw if dirty, sleep, then one fade step.
    void tick();
    // Ticks while something is due, until the quit flag is set and the state woken (on the
    // worker thread).
    void run();

private:
    DisplayState& state_;
    DisplaySurface& surface_;
    device::Sleeper& sleeper_;
    const QuitFlag& quit_;
};

}  // namespace tq58n::app
