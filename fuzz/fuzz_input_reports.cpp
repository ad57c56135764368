// The input reports the mouse sends by itself (status, window request, tilt and touch), through
// the router that hands them to the configuration model, the on-screen display and the injected
// input services.

#include "app/injected_input.h"
#include "app/vendor_report_router.h"
#include "build_config.h"
#include "device/discovery.h"
#include "device/scheduler.h"
#include "emulator/virtual_hid_backend.h"

using namespace tq58n;

namespace {

class NoSleep final : public device::Sleeper {
public:
    void sleepMs(int) override {}
};

class NoInjector final : public platform::InputInjector {
public:
    bool scrollHorizontally(int) override { return true; }
    bool nudgePointer(int, int) override { return true; }
    bool touchDown(platform::DesktopPoint, platform::DesktopSize) override { return true; }
    bool touchMove(platform::DesktopPoint, platform::DesktopSize) override { return true; }
    bool touchUp() override { return true; }
};

class NoPointer final : public app::PointerTracker {
public:
    std::optional<platform::DesktopPoint> position() override { return std::nullopt; }
    platform::DesktopSize desktopSize() override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    emulator::VirtualHidBackend backend(false);
    NoSleep sleeper;
    device::DeviceLink link(backend, sleeper);
    device::Connection connection;
    device::Discovery discovery(link, connection, build::kMakerVendorId);
    device::CommandSet commands(link, connection);
    config::ModelStore model;
    config::UiEvents events;        // shows nothing
    config::UiQuestions questions;  // answers No
    device::ManualScheduler scheduler;
    config::ConfigurationSync sync(
        {commands, discovery, connection, model, events, questions, scheduler, sleeper, texts});
    app::DisplayState display;
    display.setStepCount(200);
    NoInjector injector;
    NoPointer pointer;
    app::QuitFlag quit;
    app::InjectedInput injected(injector, pointer, sleeper, quit);
    app::VendorReportRouter router(sync, &display, &injected);

    // The input is a sequence of reports, each preceded by its length.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        (void)router.route(std::span(data + at + 1, length));
        (void)display.takeDirty();
        (void)display.fade(false);
        at += 1 + length;
    }
    return 0;
}
