// Injected input through uinput (libevdev): a relative pointer with high-resolution wheels for
// scrolling and the nudge, and a direct-touch device with one contact for the virtual touch.
// The kernel treats both like any other input device, so they work on X11 and Wayland alike.

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/input_injector.h"
#include "platform/linux/uinput_names.h"

namespace tq58n::platform {

namespace {

// One wheel notch in high-resolution units, as Windows' WHEEL_DELTA.
constexpr int kHighResolutionPerDetent = 120;
// The touch surface's resolution; desktop pixels are scaled onto it.
constexpr int kTouchAxisMaximum = 32767;
// Tracking ids run 0..65535; touchDown steps the counter before use, so the first contact gets 1
// and 65535 wraps to 0, never reaching touchUp's -1.
constexpr int kMaxTrackingId = 65535;

// Destroying the uinput device removes it and, in LIBEVDEV_UINPUT_OPEN_MANAGED mode, closes the
// /dev/uinput descriptor libevdev opened.
struct UinputDeleter {
    void operator()(libevdev_uinput* device) const { libevdev_uinput_destroy(device); }
};
using UinputDevice = std::unique_ptr<libevdev_uinput, UinputDeleter>;

struct EvdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
using EvdevDescription = std::unique_ptr<libevdev, EvdevDeleter>;

// Describes the pointer with both legacy and high-resolution wheel codes, so consumers that read
// only one of them still scroll.
EvdevDescription pointerDescription() {
    EvdevDescription device(libevdev_new());
    libevdev_set_name(device.get(), kVirtualPointerName);
    libevdev_set_id_bustype(device.get(), BUS_VIRTUAL);
    for (const unsigned code :
         {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES}) {
        libevdev_enable_event_code(device.get(), EV_REL, code, nullptr);
    }
    // Buttons make the desktop treat it as a mouse; they are never pressed.
    for (const unsigned code : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}) {
        libevdev_enable_event_code(device.get(), EV_KEY, code, nullptr);
    }
    return device;
}

// Describes a touchscreen: INPUT_PROP_DIRECT ties its coordinates to the screen, and the
// single-touch and multitouch axes share the range 0..32767, the value-initialised absinfo leaving
// the minimum at 0.
EvdevDescription touchDescription() {
    EvdevDescription device(libevdev_new());
    libevdev_set_name(device.get(), kVirtualTouchName);
    libevdev_set_id_bustype(device.get(), BUS_VIRTUAL);
    libevdev_enable_property(device.get(), INPUT_PROP_DIRECT);
    libevdev_enable_event_code(device.get(), EV_KEY, BTN_TOUCH, nullptr);
    input_absinfo axis{};
    axis.maximum = kTouchAxisMaximum;
    for (const unsigned code : {ABS_X, ABS_Y, ABS_MT_POSITION_X, ABS_MT_POSITION_Y}) {
        libevdev_enable_event_code(device.get(), EV_ABS, code, &axis);
    }
    input_absinfo slot{};  // one contact: slot 0 only
    libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_SLOT, &slot);
    input_absinfo tracking{};
    tracking.maximum = kMaxTrackingId;
    libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_TRACKING_ID, &tracking);
    return device;
}

// Clamps a desktop coordinate to 0..extent-1 and scales it so the last pixel lands on 32767: with
// extent 1920, 959 gives 959*32767/1919 = 16374, and 2000 clamps to 1919, giving 32767. An extent
// of 0 or 1 returns 0 instead of dividing by zero; the product is taken in long long because it
// overflows int.
int scaleOnto(int value, int extent) {
    if (extent <= 1) return 0;
    const long long clamped = std::clamp(value, 0, extent - 1);
    return static_cast<int>(clamped * kTouchAxisMaximum / (extent - 1));
}

class UinputInjector final : public InputInjector {
public:
    UinputInjector(UinputDevice pointer, UinputDevice touch)
        : pointer_(std::move(pointer)), touch_(std::move(touch)) {}

    // One frame: the high-resolution value (120 per notch), the legacy notch count, then
    // SYN_REPORT; 2 detents write 240 and 2. Clamping to INT_MAX/120 keeps the product in int, and
    // the && chain stops at the first failed write.
    bool scrollHorizontally(int detents) override {
        constexpr int kLimit = INT_MAX / kHighResolutionPerDetent;
        const int notches = std::clamp(detents, -kLimit, kLimit);
        const std::lock_guard lock(pointerMutex_);
        return write(pointer_, EV_REL, REL_HWHEEL_HI_RES, notches * kHighResolutionPerDetent) &&
               write(pointer_, EV_REL, REL_HWHEEL, notches) && sync(pointer_);
    }

    bool nudgePointer(int dx, int dy) override {
        const std::lock_guard lock(pointerMutex_);
        return write(pointer_, EV_REL, REL_X, dx) && write(pointer_, EV_REL, REL_Y, dy) &&
               sync(pointer_);
    }

    // Starts a contact as one frame: select slot 0, give it a fresh tracking id, set the position,
    // press BTN_TOUCH, then sync.
    bool touchDown(DesktopPoint at, DesktopSize desktop) override {
        const std::lock_guard lock(touchMutex_);
        trackingId_ = (trackingId_ + 1) % (kMaxTrackingId + 1);
        return write(touch_, EV_ABS, ABS_MT_SLOT, 0) &&
               write(touch_, EV_ABS, ABS_MT_TRACKING_ID, trackingId_) && position(at, desktop) &&
               write(touch_, EV_KEY, BTN_TOUCH, 1) && sync(touch_);
    }

    bool touchMove(DesktopPoint at, DesktopSize desktop) override {
        const std::lock_guard lock(touchMutex_);
        return position(at, desktop) && sync(touch_);
    }

    // Tracking id -1 ends the contact; no slot is written because slot 0 is the only one the
    // device has.
    bool touchUp() override {
        const std::lock_guard lock(touchMutex_);
        return write(touch_, EV_ABS, ABS_MT_TRACKING_ID, -1) &&
               write(touch_, EV_KEY, BTN_TOUCH, 0) && sync(touch_);
    }

private:
    static bool write(const UinputDevice& device, unsigned type, unsigned code, int value) {
        return libevdev_uinput_write_event(device.get(), type, code, value) == 0;
    }
    static bool sync(const UinputDevice& device) { return write(device, EV_SYN, SYN_REPORT, 0); }

    // Writes the same scaled point to the multitouch and the legacy ABS_X/ABS_Y axes; it sends no
    // SYN_REPORT, so callers finish the frame.
    bool position(DesktopPoint at, DesktopSize desktop) {
        const int x = scaleOnto(at.x, desktop.width);
        const int y = scaleOnto(at.y, desktop.height);
        return write(touch_, EV_ABS, ABS_MT_POSITION_X, x) &&
               write(touch_, EV_ABS, ABS_MT_POSITION_Y, y) && write(touch_, EV_ABS, ABS_X, x) &&
               write(touch_, EV_ABS, ABS_Y, y);
    }

    // Each device has its own mutex, so a scroll and a touch can be written at once while writes
    // to one device never interleave mid-frame.
    std::mutex pointerMutex_;
    UinputDevice pointer_;
    std::mutex touchMutex_;
    UinputDevice touch_;
    int trackingId_ = 0;  // guarded by touchMutex_
};

// libevdev returns a negative errno, so error holds the positive value on failure and 0 on
// success; the handle is kept only on success.
UinputDevice create(const EvdevDescription& description, int& error) {
    libevdev_uinput* device = nullptr;
    error = -libevdev_uinput_create_from_device(description.get(), LIBEVDEV_UINPUT_OPEN_MANAGED,
                                                &device);
    return UinputDevice(error == 0 ? device : nullptr);
}

std::string explain(int error) {
    if (error == EACCES || error == EPERM) {
        return "Cannot open /dev/uinput (permission denied), so tilt scrolling and the virtual "
               "touch are off; see \"Using it with the real mouse\" in the README for how to "
               "allow it.";
    }
    if (error == ENOENT || error == ENODEV) {
        return "There is no /dev/uinput (load the uinput kernel module), so tilt scrolling and "
               "the virtual touch are off.";
    }
    return std::string("Cannot create input devices through /dev/uinput (") + std::strerror(error) +
           "), so tilt scrolling and the virtual touch are off.";
}

}  // namespace

// If the touch device fails after the pointer was made, returning destroys the pointer, so both
// devices exist or neither; error carries the failing errno into explain.
InputInjectorResult makeSystemInputInjector() {
    int error = 0;
    UinputDevice pointer = create(pointerDescription(), error);
    if (!pointer) return {nullptr, explain(error)};
    UinputDevice touch = create(touchDescription(), error);
    if (!touch) return {nullptr, explain(error)};
    return {std::make_unique<UinputInjector>(std::move(pointer), std::move(touch)), {}};
}

}  // namespace tq58n::platform
