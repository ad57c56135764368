#pragma once
// What the main window's rules need to know about the world at the moment of an event: the
// model as the window shows it, whether a mouse is connected, whether the window is busy, and
// the PC-side settings its check boxes show. The window fills one in before each call.

#include <cstdint>
#include <optional>

#include "config/configuration_model.h"
#include "device/connection.h"

namespace tq58n::ui {

struct WindowFacts {
    const config::ConfigurationModel& model;
    std::uint64_t modelRevision = 0;  // of the model copy; it changes with every model change
    std::optional<device::MouseIdentity> mouse;  // empty while no mouse is connected
    // A device read or the firmware upgrade runs, or a modal dialog of the main window is open.
    bool busy = false;
    bool osd = true;                   // setting "osd"
    bool disableAcceleration = false;  // setting "disable_acc"
    bool textDialogVisible = false;

    bool connected() const { return mouse.has_value(); }
    // The profile rows, hot spots, application areas, level boxes and sliders take clicks only
    // with a mouse and while nothing else is going on.
    bool areasClickable() const { return connected() && !busy; }
    int dpiStepCount() const {
        return mouse ? mouse->dpiStepCount : device::MouseIdentity{}.dpiStepCount;
    }
    // Angle snapping exists on the mouse's feature variants 2 and 3.
    bool hasAngleSnapping() const {
        return mouse && (mouse->featureVariant == 2 || mouse->featureVariant == 3);
    }
};

}  // namespace tq58n::ui
