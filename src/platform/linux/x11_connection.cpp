/*
 * Opens the session's X connection and resolves the root window of its default screen; atom()
 * interns names on that connection, freeing each reply through XcbReply.
 */
#include "platform/linux/x11_connection.h"

#include <cstdlib>
#include <cstring>

namespace tq58n::platform {

std::unique_ptr<X11Connection> X11Connection::open() {
    // Without DISPLAY there is no X server of this session (a Wayland session without Xwayland,
    // a console); xcb would fail the same way, only later.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // xcb_connect with a null name uses DISPLAY and reports the screen number; walking the roots
    // iterator to it yields that screen, and a number beyond the list fails the open.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screens.data->root));
}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

std::optional<xcb_atom_t> X11Connection::atom(const char* name, bool onlyIfExists) const {
    const auto cookie = xcb_intern_atom(connection_, onlyIfExists ? 1 : 0,
                                        static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, cookie, nullptr));
    // With onlyIfExists the server answers XCB_ATOM_NONE for an unknown name, which becomes
    // nullopt; a failed request does too.
    if (!reply || reply->atom == XCB_ATOM_NONE) return std::nullopt;
    return reply->atom;
}

}  // namespace tq58n::platform
