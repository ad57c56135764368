#pragma once
// Everything a running mouse session tells its front end (the tray application's windows,
// `tq58nctl watch`, a test). Like config::UiEvents, which it extends: called from the device
// thread and from the backend's input-report thread, never blocking; a windowed front end posts
// each call to its own thread.

#include <string>

#include "config/ui_events.h"
#include "device/connection.h"

namespace tq58n::app {

enum class DeviceState {
    NoMouse,    // DevicePath empty: "No device !!"
    Loading,    // a search and load run
    Upgrading,  // the firmware-too-old flow runs
    Connected,  // DevicePath set and the model loaded
};

class SessionEvents : public config::UiEvents {
public:
    virtual void deviceStateChanged(DeviceState /*state*/) {}
    // A search accepted a mouse (before its configuration is read).
    virtual void mouseArrived(const std::string& /*path*/, const device::MouseIdentity&) {}
    // The connected mouse went away (a removal, or an exchange that found it gone).
    virtual void mouseRemoved(const std::string& /*path*/) {}

    // The mouse's own buttons changed the current profile or DPI level (a status report); the
    // model has taken it over. Resolutions in DPI.
    virtual void profileChanged(int /*profile*/) {}
    virtual void dpiLevelChanged(int /*level*/, int /*xDpi*/, int /*yDpi*/) {}
    // The mouse asked for the main window: also config::UiEvents::bringToFront.
    // A tilt-and-touch notification: signed tilt amount (0 for none), whether touch is held.
    virtual void tiltTouch(int /*tilt*/, bool /*touchHeld*/) {}

    // An operation ended without doing its work; `what` says which and why, in one sentence.
    virtual void operationFailed(const std::string& /*what*/) {}
};

}  // namespace tq58n::app
