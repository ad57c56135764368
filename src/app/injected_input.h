#pragma once
// Input the program makes for the mouse's functions that are not ordinary mouse input: the tilt
// buttons become horizontal scrolling, the virtual-touch button makes the pointer act as a finger
// while it is held. The mouse announces both in tilt-and-touch notifications of its vendor
// collection (bytes 0 and 1 = 11; byte 2 bit 0 = touch held; byte 9 = signed tilt amount).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "app/quit_flag.h"
#include "config/model_store.h"
#include "config/ui_events.h"
#include "device/sleeper.h"
#include "platform/acceleration_control.h"
#include "platform/input_injector.h"

namespace tq58n::app {

// Where the pointer is, for the touch contact that follows it (the windows layer knows).
class PointerTracker {
public:
    virtual ~PointerTracker() = default;
    virtual std::optional<platform::DesktopPoint> position() = 0;
    virtual platform::DesktopSize desktopSize() = 0;
};

inline constexpr int kTouchStepMs = 8;

class InjectedInput {
public:
    InjectedInput(platform::InputInjector& injector, PointerTracker& pointer,
                  device::Sleeper& sleeper, const QuitFlag& quit)
        : injector_(injector), pointer_(pointer), sleeper_(sleeper), quit_(quit) {}

    // On the user-interface thread: a touch change wakes the touch worker; the tilt amount (also
    // 0) is added to what the tilt worker has still to deliver, and wakes it.
    void OnTiltTouchNotification(std::span<const std::uint8_t> report);

    // The tilt worker: delivers what has been tilted, as horizontal wheel notches, until the
    // quit flag is set. Tilts that arrive during a delivery are delivered next.
    void runTiltWorker();
    // One delivery: takes the whole sum and scrolls by it; false when there was nothing.
    bool deliverTilt();

    // The touch worker: one gesture per touch press, until the quit flag is set.
    void runTouchWorker();
    // While the touch button is held: the contact goes down where the pointer is, follows it every
    // 8 ms and lifts when the button is released (or the program quits).
    void touchGesture();

    // Wakes both workers so that they see the quit flag.
    void wake();

    int pendingTilt() const;
    bool touchHeld() const;

private:
    platform::InputInjector& injector_;
    PointerTracker& pointer_;
    device::Sleeper& sleeper_;
    const QuitFlag& quit_;

    mutable std::mutex mutex_;
    std::condition_variable tiltWake_;
    std::condition_variable touchWake_;
    int tiltSum_ = 0;
    bool touch_ = false;
    unsigned touchChanges_ = 0;  // counts changes, so that none is missed during a gesture
};

// Switches pointer acceleration off and has the option's check box redrawn (a shell-settings
// change outside the model: revision 0).
platform::AccelerationOutcome ApplyAccelerationOff(platform::AccelerationControl& control,
                                                   config::UiEvents& events);

// The lift-off test's pointer nudge: 120 to the left.
void liftOffTestNudge(platform::InputInjector& injector);

}  // namespace tq58n::app
