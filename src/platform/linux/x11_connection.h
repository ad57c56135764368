#pragma once
// A connection to the session's X server (also Xwayland), owned by one object and used from the
// thread that owns that object. xcb reports errors per request, so no process-wide error
// handler is installed.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tq58n::platform {

class X11Connection {
public:
    // nullptr when there is no X server to talk to.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int fd() const { return xcb_get_file_descriptor(connection_); }

    // The atom of a name; with onlyIfExists, nullopt when the server does not know it.
    std::optional<xcb_atom_t> atom(const char* name, bool onlyIfExists) const;

private:
    X11Connection(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {}

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// Frees what xcb allocates for a reply.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeDeleter>;

}  // namespace tq58n::platform
