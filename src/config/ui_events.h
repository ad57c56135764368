#pragma once
// What the configuration logic tells whoever shows it: the tray application's windows,
// tq58nctl, or a test. Every method may be called from any thread (the device thread, a
// backend's reader thread) and must return at once: a windowed implementation posts to its own
// thread, never waits for it. Every method has a do-nothing default so that a front end
// implements only what it shows.

#include <cstdint>
#include <string>

namespace tq58n::config {

class UiEvents {
public:
    virtual ~UiEvents() = default;

    // The progress bar of long operations, 0 to 1; hidden again by hideProgress.
    virtual void showProgress(double /*fraction*/) {}
    virtual void hideProgress() {}

    // The model changed: `revision` is the model's revision after the change, `changes` the
    // model_change flags of what changed (a view whose copy is older reads the model again).
    virtual void modelChanged(std::uint64_t /*revision*/, unsigned /*changes*/) {}

    // A message box with OK that the operation does not wait for.
    virtual void showMessage(const std::string& /*text*/, const std::string& /*caption*/) {}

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
