#pragma once
// The main window's life between start and quit: shown at start unless started with "/hide";
// brought to the front the first time it is shown; Esc and closing the window hide it to the
// tray; only once quitting has begun do OK and cancel end the program's main loop.

#include "app/quit_flag.h"
#include "ui/state/tray_menu.h"

namespace tq58n::ui {

enum class WindowAction {
    None,
    HideToTray,    // hide the main window and the function list window; the tray icon stays
    BringToFront,  // restore, raise, activate and redraw the whole window
    CloseAndEnd,   // close the open editors as if cancelled, then end the main loop
    EndMainLoop,
};

class WindowLifecycle {
public:
    WindowLifecycle(bool hiddenStart, app::QuitFlag& quit)
        : hiddenStart_(hiddenStart), quit_(quit) {}

    // Whether the window is shown when the program starts; "/hide" leaves only the tray icon.
    bool showAtStart() const { return !hiddenStart_; }
    bool hiddenStart() const { return hiddenStart_; }

    // The window was seen visible. The first time after a normal start it is brought to the
    // front; after a hidden start the flag is cleared, so that later shows are normal ones.
    WindowAction windowShown();
    // Esc, the window's close button, the window manager's close.
    WindowAction cancelRequested() const;
    // Enter on the window itself (not on a drawn element).
    WindowAction okRequested() const;
    // The tray menu. "Quit" begins quitting once; a second "Quit" does nothing more.
    WindowAction trayCommand(TrayCommand command);

private:
    bool hiddenStart_;
    bool shownOnce_ = false;
    app::QuitFlag& quit_;
};

}  // namespace tq58n::ui
