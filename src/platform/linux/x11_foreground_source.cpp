// The foreground window on X11: the window manager publishes it in the root window's
// _NET_ACTIVE_WINDOW, and a PropertyNotify arrives whenever it changes, so nothing is polled.
// The window's _NET_WM_PID names its process (set by the client: absent for some, and a process
// of a remote client is not ours to look at).

#include "platform/foreground_source.h"
#include "platform/linux/process_name.h"
#include "platform/linux/x11_connection.h"

namespace tq58n::platform {

namespace {

// Events handled per call; more stay queued and keep the fd readable.
constexpr int kMaxEventsPerCall = 256;

class X11ForegroundSource final : public ForegroundSource {
public:
    X11ForegroundSource(std::unique_ptr<X11Connection> x11, xcb_atom_t activeWindow, xcb_atom_t pid)
        : x11_(std::move(x11)), activeWindowAtom_(activeWindow), pidAtom_(pid) {
        // Subscribing to property changes on the root has to come before the first read at the end
        // of the constructor. A change that lands between the two then still queues a
        // PropertyNotify. Reading first could miss such a change for good.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x11_->get(), x11_->root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x11_->get());
        last_ = readActiveWindow();
    }

    // The descriptor turns readable when events are queued, and the caller then calls takeChanges.
    int fd() const override { return x11_->fd(); }
    bool available() const override { return true; }

    // Drains up to kMaxEventsPerCall queued events and notes whether any of them changed
    // _NET_ACTIVE_WINDOW on the root. It then reads the property once, so several changes in one
    // batch collapse into at most one entry. A switch away and back within one batch yields none.
    std::vector<ForegroundWindow> takeChanges() override {
        std::vector<ForegroundWindow> changes;
        bool activeChanged = false;
        for (int i = 0; i < kMaxEventsPerCall; ++i) {
            const XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(x11_->get()));
            if (!event) break;
            // The high bit marks an event sent by another client, so it is masked off before the
            // type is compared.
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
            const auto* property =
                reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (property->window == x11_->root() && property->atom == activeWindowAtom_) {
                activeChanged = true;
            }
        }
        if (!activeChanged) return changes;
        const std::uint64_t window = readActiveWindow();
        // Comparing with last_ drops notifications that rewrite the same window id.
        if (window != last_) {
            last_ = window;
            changes.push_back(describe(window));
        }
        return changes;
    }

    // Reads afresh and leaves last_ untouched, so what takeChanges reports is not affected.
    ForegroundWindow current() override { return describe(readActiveWindow()); }

private:
    std::optional<std::uint32_t> cardinalProperty(xcb_window_t window, xcb_atom_t property,
                                                  xcb_atom_t type) const {
        // Asks for one 32-bit unit from offset 0 and does not delete the property.
        const auto cookie = xcb_get_property(x11_->get(), 0, window, property, type, 0, 1);
        const XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(x11_->get(), cookie, nullptr));
        // A property of another type comes back with no value. Requiring format 32 and at least 4
        // bytes keeps the dereference below inside the reply.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    std::uint64_t readActiveWindow() const {
        // 0 stands for no active window, including when the property is absent.
        return cardinalProperty(x11_->root(), activeWindowAtom_, XCB_ATOM_WINDOW).value_or(0);
    }

    ForegroundWindow describe(std::uint64_t window) const {
        ForegroundWindow foreground{.window = window, .executableName = {}};
        // Window 0 has no process to look up, so the name stays empty.
        if (window == 0) return foreground;
        const auto pid =
            cardinalProperty(static_cast<xcb_window_t>(window), pidAtom_, XCB_ATOM_CARDINAL);
        // Without _NET_WM_PID the name stays empty, and describeForeground then turns it into
        // kUnknownApplication.
        if (pid) foreground.executableName = executableNameOfProcess("/proc", *pid);
        return foreground;
    }

    std::unique_ptr<X11Connection> x11_;
    xcb_atom_t activeWindowAtom_;
    xcb_atom_t pidAtom_;
    // The window id last reported or read at construction; 0 means none.
    std::uint64_t last_ = 0;
};

// A session whose foreground cannot be seen (Wayland without Xwayland, a console).
class UnavailableForegroundSource final : public ForegroundSource {
public:
    int fd() const override { return -1; }
    bool available() const override { return false; }
    std::vector<ForegroundWindow> takeChanges() override { return {}; }
    ForegroundWindow current() override { return {}; }
};

}  // namespace

// Returns a source that reports nothing when no X connection opens or either atom cannot be
// obtained. The result is therefore never null.
std::unique_ptr<ForegroundSource> makeSystemForegroundSource() {
    auto x11 = X11Connection::open();
    if (!x11) return std::make_unique<UnavailableForegroundSource>();
    const auto active = x11->atom("_NET_ACTIVE_WINDOW", false);
    const auto pid = x11->atom("_NET_WM_PID", false);
    if (!active || !pid) return std::make_unique<UnavailableForegroundSource>();
    return std::make_unique<X11ForegroundSource>(std::move(x11), *active, *pid);
}

std::string describeForeground(const ForegroundWindow& window) {
    return window.executableName.empty() ? kUnknownApplication : window.executableName;
}

}  // namespace tq58n::platform
