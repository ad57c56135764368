// Pointer acceleration off. Under X11 with the libinput driver (Debian's default) acceleration
// is per device: the "libinput Accel Profile Enabled" property is set to the flat profile on
// every pointer that offers it. The core pointer control (XChangePointerControl) is set to no
// acceleration as well, for pointers of the older evdev driver; libinput ignores it. A Wayland
// compositor owns the devices, so there the program can only say where the setting is.

#include <xcb/xinput.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/acceleration_control.h"
#include "platform/linux/x11_connection.h"

namespace tq58n::platform {

namespace {

constexpr const char* kProfileEnabled = "libinput Accel Profile Enabled";
constexpr const char* kProfilesAvailable = "libinput Accel Profiles Available";
// The property lists the profiles as flags in this order: adaptive, flat (and custom since
// driver 1.3).
constexpr std::size_t kFlatProfile = 1;
constexpr std::uint32_t kMaxProfiles = 8;

// The property's 8-bit items, or nothing when the device lacks it.
std::optional<std::vector<std::uint8_t>> byteProperty(const X11Connection& x11,
                                                      xcb_input_device_id_t device,
                                                      xcb_atom_t property, xcb_atom_t& type) {
    const auto cookie =
        xcb_input_xi_get_property(x11.get(), device, 0, property, XCB_ATOM_ANY, 0, kMaxProfiles);
    const XcbReply<xcb_input_xi_get_property_reply_t> reply(
        xcb_input_xi_get_property_reply(x11.get(), cookie, nullptr));
    if (!reply || reply->format != 8 || reply->num_items == 0 || reply->num_items > kMaxProfiles) {
        return std::nullopt;
    }
    type = reply->type;
    const auto* items =
        static_cast<const std::uint8_t*>(xcb_input_xi_get_property_items(reply.get()));
    return std::vector<std::uint8_t>(items, items + reply->num_items);
}

class X11AccelerationControl final : public AccelerationControl {
public:
    explicit X11AccelerationControl(std::unique_ptr<X11Connection> x11) : x11_(std::move(x11)) {}

    AccelerationOutcome switchAccelerationOff() override {
        // Core pointer control: acceleration 1/1 with no threshold means none.
        xcb_change_pointer_control(x11_->get(), 1, 1, 0, 1, 1);
        const int flattened = flattenLibinputPointers();
        xcb_flush(x11_->get());
        if (flattened > 0) {
            return {true, "Pointer acceleration is off: the flat profile is set on " +
                              std::to_string(flattened) +
                              (flattened == 1 ? " pointer." : " pointers.")};
        }
        return {true,
                "Pointer acceleration is off for the X server's core pointer (no pointer offers "
                "the libinput flat profile)."};
    }

private:
    int flattenLibinputPointers() {
        const auto enabled = x11_->atom(kProfileEnabled, true);
        const auto available = x11_->atom(kProfilesAvailable, true);
        if (!enabled || !available) return 0;
        // XInput 2 requests are served only after the client has said which version it speaks.
        const XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            x11_->get(), xcb_input_xi_query_version(x11_->get(), 2, 2), nullptr));
        if (!version) return 0;
        const XcbReply<xcb_input_xi_query_device_reply_t> devices(xcb_input_xi_query_device_reply(
            x11_->get(), xcb_input_xi_query_device(x11_->get(), XCB_INPUT_DEVICE_ALL), nullptr));
        if (!devices) return 0;
        int flattened = 0;
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
             xcb_input_xi_device_info_next(&it)) {
            if (it.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) continue;
            if (flatten(it.data->deviceid, *enabled, *available)) ++flattened;
        }
        return flattened;
    }

    bool flatten(xcb_input_device_id_t device, xcb_atom_t enabledAtom, xcb_atom_t availableAtom) {
        xcb_atom_t type = XCB_ATOM_NONE;
        xcb_atom_t availableType = XCB_ATOM_NONE;
        const auto available = byteProperty(*x11_, device, availableAtom, availableType);
        auto enabled = byteProperty(*x11_, device, enabledAtom, type);
        if (!available || !enabled || available->size() <= kFlatProfile ||
            (*available)[kFlatProfile] == 0 || enabled->size() != available->size()) {
            return false;
        }
        std::fill(enabled->begin(), enabled->end(), 0);
        (*enabled)[kFlatProfile] = 1;
        const auto cookie = xcb_input_xi_change_property_checked(
            x11_->get(), device, XCB_PROP_MODE_REPLACE, 8, enabledAtom, type,
            static_cast<std::uint32_t>(enabled->size()), enabled->data());
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(x11_->get(), cookie));
        return !error;
    }

    std::unique_ptr<X11Connection> x11_;
};

class NoAccelerationControl final : public AccelerationControl {
public:
    explicit NoAccelerationControl(std::string message) : message_(std::move(message)) {}
    AccelerationOutcome switchAccelerationOff() override { return {false, message_}; }

private:
    std::string message_;
};

bool isWaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (session && std::string_view(session) == "wayland");
}

}  // namespace

std::unique_ptr<AccelerationControl> makeSystemAccelerationControl() {
    // Under Wayland, Xwayland's pointers are stand-ins: changing them changes nothing.
    if (isWaylandSession()) {
        return std::make_unique<NoAccelerationControl>(
            "On a Wayland session the program cannot switch pointer acceleration off; choose the "
            "flat acceleration profile in the desktop's mouse settings.");
    }
    auto x11 = X11Connection::open();
    if (!x11) {
        return std::make_unique<NoAccelerationControl>(
            "Without an X11 session the program cannot switch pointer acceleration off; choose "
            "the flat acceleration profile in the desktop's mouse settings.");
    }
    return std::make_unique<X11AccelerationControl>(std::move(x11));
}

}  // namespace tq58n::platform
