#pragma once
// What the configuration logic asks of whoever shows it: the tray application's windows,
// tq58nctl, or a test. Called from the loader and worker threads as well as from the
// user-interface thread; a windowed implementation posts to its own thread. Every method has a
// do-nothing default so that a host implements only what it shows.

#include <string>

namespace tq58n::config {

class UiHost {
public:
    virtual ~UiHost() = default;

    // The progress bar of long operations, 0 to 1; hidden again by hideProgress.
    virtual void showProgress(double /*fraction*/) {}
    virtual void hideProgress() {}
    // The model changed: redraw what shows it.
    virtual void redraw() {}

    virtual void showMessage(const std::string& /*text*/, const std::string& /*caption*/) {}
    // A Yes/No question; anything but Yes counts as No.
    virtual bool askYesNo(const std::string& /*text*/, const std::string& /*caption*/) {
        return false;
    }

    // Open editors close as if cancelled (the mouse went away or changed profile under them).
    virtual void closeEditors() {}
    // The mouse asked for the main window.
    virtual void bringToFront() {}
    // Profile, DPI level and angle snapping as the on-screen display should know them.
    virtual void displayState(int /*dpiLevel*/, int /*profile*/, bool /*angleSnapping*/) {}
    // A load finished: the macro library and macro windows refresh.
    virtual void configurationLoaded() {}
};

}  // namespace tq58n::config
