/*
 * Hands each request from another instance to the shell host, in arrival order; once a Quit has
 * set the flag, every later request, even in the same batch, is dropped.
 */
#include "app/instance_requests.h"

namespace tq58n::app {

void handleInstanceRequest(platform::InstanceRequest request, QuitFlag& quit, ShellHost& host) {
    if (quit.isSet()) return;
    switch (request) {
        case platform::InstanceRequest::Quit:
            // Set before the windows close, so the check at the top turns away any request that
            // follows.
            quit.set();
            host.closeEditors();
            host.endMainLoop();
            break;
        case platform::InstanceRequest::ComeToFront:
            host.bringToFront();
            break;
        case platform::InstanceRequest::Reload:
            host.reloadMacroLibrary();
            break;
    }
}

void handleInstanceRequests(platform::InstanceChannel& channel, QuitFlag& quit, ShellHost& host) {
    for (const auto request : channel.takeRequests()) handleInstanceRequest(request, quit, host);
}

}  // namespace tq58n::app
