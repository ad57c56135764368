// Global input through evdev: every keyboard and mouse node under /dev/input is read (never
// grabbed), which works on X11 and Wayland alike for a user allowed to read them (the "input"
// group). The cursor position comes from the X server where there is one.

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/global_input_source.h"
#include "platform/linux/scan_codes.h"
#include "platform/linux/uinput_names.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/x11_connection.h"

namespace tq58n::platform {

namespace {

constexpr int kWheelDeltaPerNotch = 120;
constexpr std::size_t kMaxInputNodes = 1024;
// Events taken from one device per call; more stay queued and keep the fd readable.
constexpr int kMaxEventsPerDevice = 4096;

struct EvdevFree {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

struct InputDevice {
    UniqueFd fd;
    std::unique_ptr<libevdev, EvdevFree> evdev;
    MouseInput pending;  // the mouse report being gathered up to its SYN_REPORT
};

std::uint8_t buttonBit(unsigned code) {
    switch (code) {
        case BTN_LEFT:
            return kLeftButton;
        case BTN_RIGHT:
            return kRightButton;
        case BTN_MIDDLE:
            return kMiddleButton;
        case BTN_SIDE:
        case BTN_BACK:
            return kFourthButton;
        case BTN_EXTRA:
        case BTN_FORWARD:
            return kFifthButton;
        default:
            return 0;
    }
}

bool isKeyboardOrMouse(libevdev* device) {
    return libevdev_has_event_code(device, EV_KEY, KEY_A) ||
           libevdev_has_event_code(device, EV_KEY, BTN_LEFT) ||
           libevdev_has_event_code(device, EV_REL, REL_X) ||
           libevdev_has_event_code(device, EV_REL, REL_WHEEL);
}

bool isOurs(libevdev* device) {
    const char* name = libevdev_get_name(device);
    return name && std::string_view(name).starts_with(kVirtualDeviceNamePrefix);
}

class EvdevInputSource final : public GlobalInputSource {
public:
    EvdevInputSource(UniqueFd epoll, std::vector<InputDevice> devices,
                     std::unique_ptr<X11Connection> x11)
        : epoll_(std::move(epoll)), devices_(std::move(devices)), x11_(std::move(x11)) {}

    int fd() const override { return epoll_.get(); }

    std::vector<GlobalInput> takeInput() override {
        std::vector<GlobalInput> input;
        std::erase_if(devices_, [&](InputDevice& device) { return !drain(device, input); });
        return input;
    }

    std::optional<DesktopPoint> cursorPosition() override {
        if (!x11_) return std::nullopt;
        const auto cookie = xcb_query_pointer(x11_->get(), x11_->root());
        const XcbReply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(x11_->get(), cookie, nullptr));
        if (!reply) return std::nullopt;
        return DesktopPoint{reply->root_x, reply->root_y};
    }

private:
    // False when the device has gone.
    bool drain(InputDevice& device, std::vector<GlobalInput>& input) {
        unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
        for (int i = 0; i < kMaxEventsPerDevice; ++i) {
            input_event event{};
            const int status = libevdev_next_event(device.evdev.get(), flags, &event);
            if (status == -EAGAIN) {
                if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                    flags = LIBEVDEV_READ_FLAG_NORMAL;  // resynchronised after dropped events
                    continue;
                }
                return true;
            }
            if (status == LIBEVDEV_READ_STATUS_SYNC) flags = LIBEVDEV_READ_FLAG_SYNC;
            if (status < 0) return false;
            translate(device, event, input);
        }
        return true;
    }

    static void translate(InputDevice& device, const input_event& event,
                          std::vector<GlobalInput>& input) {
        MouseInput& mouse = device.pending;
        if (event.type == EV_KEY) {
            if (const std::uint8_t bit = buttonBit(event.code)) {
                if (event.value == 1) mouse.pressed |= bit;
                if (event.value == 0) mouse.released |= bit;
            } else if (const auto key = set1KeyForLinuxCode(event.code)) {
                input.push_back(KeyInput{.makeCode = key->makeCode,
                                         .extended = key->extended,
                                         .scanCode = key->scanCode,
                                         .windowsVirtualKey = key->windowsVirtualKey,
                                         .pressed = event.value != 0,
                                         .autoRepeat = event.value == 2});
            }
        } else if (event.type == EV_REL) {
            if (event.code == REL_X) mouse.dx += event.value;
            if (event.code == REL_Y) mouse.dy += event.value;
            // Whole notches, as Windows' raw input gives them for an ordinary wheel.
            if (event.code == REL_WHEEL) mouse.wheelDelta += event.value * kWheelDeltaPerNotch;
        } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
            if (mouse.pressed || mouse.released || mouse.wheelDelta || mouse.dx || mouse.dy) {
                input.push_back(mouse);
            }
            mouse = MouseInput{};
        }
    }

    UniqueFd epoll_;
    std::vector<InputDevice> devices_;
    std::unique_ptr<X11Connection> x11_;
};

}  // namespace

GlobalInputSourceResult makeSystemGlobalInputSource() {
    UniqueFd epoll(::epoll_create1(EPOLL_CLOEXEC));
    if (!epoll) return {nullptr, std::string("Cannot watch input: ") + std::strerror(errno) + "."};
    std::vector<InputDevice> devices;
    bool denied = false;
    std::error_code error;
    std::filesystem::directory_iterator entries("/dev/input", error);
    for (std::size_t seen = 0;
         !error && entries != std::filesystem::directory_iterator() && seen < kMaxInputNodes;
         entries.increment(error), ++seen) {
        if (!entries->path().filename().string().starts_with("event")) continue;
        UniqueFd fd(::open(entries->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            denied = denied || errno == EACCES;
            continue;
        }
        libevdev* evdev = nullptr;
        if (libevdev_new_from_fd(fd.get(), &evdev) < 0) continue;
        std::unique_ptr<libevdev, EvdevFree> owned(evdev);
        if (!isKeyboardOrMouse(evdev) || isOurs(evdev)) continue;
        epoll_event watch{};
        watch.events = EPOLLIN;
        if (::epoll_ctl(epoll.get(), EPOLL_CTL_ADD, fd.get(), &watch) < 0) continue;
        devices.push_back(InputDevice{std::move(fd), std::move(owned), {}});
    }
    if (devices.empty()) {
        return {nullptr, denied ? "Cannot read the keyboards and mice under /dev/input: recording "
                                  "needs membership of the 'input' group (sudo usermod -aG input "
                                  "$USER, then log in again)."
                                : "No keyboard or mouse was found under /dev/input."};
    }
    return {std::make_unique<EvdevInputSource>(std::move(epoll), std::move(devices),
                                               X11Connection::open()),
            {}};
}

}  // namespace tq58n::platform
