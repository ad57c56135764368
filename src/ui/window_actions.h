#pragma once
// What the main window asks of the rest of the program: the mouse's edits and operations (the
// session's work), the PC-side settings, and the other windows. The window calls these on the
// user-interface thread for each click, key or drop; every method has a do-nothing default so
// that a host implements only what it offers. Toggles carry the new value as the window shows
// it.

#include <string>

#include "config/configuration_sync.h"
#include "functions/button_assignment.h"

namespace tq58n::ui {

class WindowActions {
public:
    virtual ~WindowActions() = default;

    // The mouse: clicks are sent at once, drags and switches after their debounce.
    virtual void clickProfile(int /*profile*/) {}
    virtual void setProfileEnabled(int /*profile*/, bool /*enabled*/) {}
    virtual void clickDpiLevel(int /*level*/) {}
    virtual void toggleDpiLevelMask(int /*level*/) {}
    virtual void dragDpi(int /*level*/, config::Axis /*axis*/, int /*step*/) {}
    virtual void dragReportRate(int /*position*/) {}  // 7 − report interval
    virtual void dragLift(int /*distance*/) {}
    virtual void setAngleSnapping(bool /*on*/) {}
    virtual void setXyIndependent(bool /*independent*/) {}
    virtual void applyAssignment(int /*profile*/, int /*button*/,
                                 functions::ButtonAssignment /*assignment*/) {}
    // A PC macro file dropped on a button: stored in the button's slot, then assigned.
    virtual void assignMacroFile(int /*profile*/, int /*button*/, const std::string& /*path*/) {}
    virtual void backup() {}
    // After the user answered the restore question with Yes.
    virtual void restore() {}
    // The reset asks its own question.
    virtual void reset() {}
    virtual void autoAdjustLift() {}
    virtual void manualAdjustLift() {}

    // The PC side: the settings are saved with each change.
    virtual void setOsd(bool /*on*/) {}
    virtual void setDisableAcceleration(bool /*on*/) {}
    // The application switch of a profile whose entry has an application.
    virtual void setApplicationEnabled(int /*profile*/, bool /*enabled*/) {}
    // Choose an application for the profile and name it (an empty entry's switch, or the edit
    // area).
    virtual void chooseApplication(int /*profile*/) {}

    // The other windows.
    virtual void openButtonSettings(int /*profile*/, int /*button*/) {}
    virtual void setFunctionListShown(bool /*shown*/) {}
    virtual void openMacroEditor() {}
    // The main window went to the tray (the tray icon stays).
    virtual void hiddenToTray() {}
};

}  // namespace tq58n::ui
