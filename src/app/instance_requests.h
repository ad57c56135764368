#pragma once
// What the running instance does with the requests of other instances (the duties of the close,
// wait and reload watchers). Runs on the user-interface thread when the channel is readable.

#include "app/quit_flag.h"
#include "platform/instance_channel.h"

namespace tq58n::app {

// The shell's windows as the requests need them; the tray application implements it.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    // The macro editor, the button settings dialog and the text dialog close as if cancelled.
    virtual void closeEditors() {}
    // Ends the main window's loop; the program then removes its tray icon and ends.
    virtual void endMainLoop() {}
    // The main window is restored and made the active window.
    virtual void bringToFront() {}
    // The macro library is read again and the macro windows refreshed.
    virtual void reloadMacroLibrary() {}
};

// Handles one request. Once quitting has begun, later requests are ignored.
void handleInstanceRequest(platform::InstanceRequest request, QuitFlag& quit, ShellHost& host);

// Handles every request that has arrived on the channel.
void handleInstanceRequests(platform::InstanceChannel& channel, QuitFlag& quit, ShellHost& host);

}  // namespace tq58n::app
