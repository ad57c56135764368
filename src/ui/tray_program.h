#pragma once
// The running tray application: the main window, its text dialog, the tray icon and the
// on-screen display over one mouse session, with the services that keep the mouse's state in
// view: hot-plug events, the mouse's own reports, the requests of other instances, per-application
// profile switching, tilt scrolling and the virtual touch. main() decides the start and builds
// the platform parts; a test builds the same program over the virtual mouse.

#include <QSocketNotifier>
#include <memory>
#include <thread>

#include "app/display_state.h"
#include "app/display_worker.h"
#include "app/injected_input.h"
#include "app/instance_requests.h"
#include "app/mouse_session.h"
#include "app/profile_switcher.h"
#include "app/quit_flag.h"
#include "app/settings.h"
#include "app/user_settings.h"
#include "ui/focus_service.h"
#include "ui/function_list_window.h"
#include "ui/macro_editor_window.h"
#include "ui/main_window.h"
#include "ui/osd_window.h"
#include "ui/qt_scheduler.h"
#include "ui/session_actions.h"
#include "ui/session_bridge.h"
#include "ui/tray_icon.h"
#include "ui/upgrade_window.h"

namespace tq58n::ui {

struct ProgramParts {
    device::HidBackend& backend;
    device::Scheduler& sessionClock;  // the session's connection and debounce timers
    device::Sleeper& sleeper;         // the exchanges' pauses and polls
    const texts::TextTables& texts;
    const app::UserSettings& settingsFiles;
    app::Settings settings;
    std::uint16_t makerVendorId;
    device::LockWait lockWait{};
    bool hiddenStart = false;
    // Optional platform services; each one missing only switches its feature off.
    platform::HotplugSource* hotplug = nullptr;
    platform::InstanceChannel* channel = nullptr;  // claimed: this is the running instance
    platform::ForegroundSource* foreground = nullptr;
    platform::InputInjector* injector = nullptr;
    platform::AccelerationControl* acceleration = nullptr;
    // Opens the keyboards and mice a macro is recorded from (the macro editor and the button
    // dialog open them only while they record).
    GlobalInputOpener inputOpener = {};
    // The virtual mouse: the only one the stand-in firmware image may be programmed into.
    bool virtualMouse = false;
    // The focus service on the session bus, for per-application switching under Wayland.
    bool focusService = false;
    // The folder of "bulitin.ini", the built-in function library.
    std::filesystem::path programFolder = {};
};

class TrayProgram final : private app::ShellHost {
public:
    explicit TrayProgram(ProgramParts parts);
    ~TrayProgram() override;
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;

    // Shows the tray icon and the window (unless started hidden while a tray host is there),
    // puts the settings in force and starts the session: the first search runs 10 ms later.
    void start();

    // A request of another instance, as the channel delivers it.
    void handleRequest(platform::InstanceRequest request);

    MainWindow& window() { return window_; }
    FunctionListWindow& functionList() { return functionList_; }
    MacroEditorWindow& macroEditor() { return editor_; }
    OsdWindow& display() { return display_; }
    UpgradeWindow& upgradeWindow() { return *upgrade_; }
    TrayIcon& tray() { return tray_; }
    app::MouseSession& session() { return *session_; }
    const app::QuitFlag& quitFlag() const { return quit_; }

private:
    class PointerFollower;

    // ShellHost: what the requests of other instances and the tray's "Quit" do to the windows.
    void closeEditors() override;
    void endMainLoop() override;
    void bringToFront() override;
    void reloadMacroLibrary() override;

    void trayCommand(TrayCommand command);
    // The firmware-too-old flow's dialog, on the device thread: the upgrade runs there while the
    // window shows its progress, then waits for the outcome's OK. Whether it ended with OK.
    bool runUpgradeDialog(app::UpgradeTarget target);
    void endUpgradeWait();
    void watchDescriptors();
    void startFocusService();
    // A program came to the foreground: the profile linked to it becomes current.
    void followForeground(const platform::ForegroundWindow& window);

    ProgramParts parts_;
    app::QuitFlag quit_;
    device::SystemSleeper workerSleeper_;  // the display's fades, the touch's steps
    Skin skin_;
    QtScheduler uiClock_;
    WindowLifecycle lifecycle_;
    app::DisplayState displayState_;
    SessionActions actions_;
    MainWindow window_;
    UpgradeWindow* upgrade_;  // a child of the window
    std::mutex upgradeMutex_;
    std::shared_ptr<app::DialogWait> upgradeWait_;
    MacroCatalogue catalogue_;
    FunctionListWindow functionList_;
    MacroEditorWindow editor_;
    OsdWindow display_;
    OsdSurface surface_;
    SessionBridge bridge_;
    std::unique_ptr<PointerFollower> pointer_;
    std::unique_ptr<app::InjectedInput> injected_;
    TrayIcon tray_;
    std::unique_ptr<QSocketNotifier> hotplugNotifier_;
    std::unique_ptr<QSocketNotifier> channelNotifier_;
    std::unique_ptr<QSocketNotifier> foregroundNotifier_;
    std::unique_ptr<FocusService> focus_;
    app::ForegroundFollower follower_;            // the device thread's
    std::unique_ptr<app::MouseSession> session_;  // after everything its threads use
    std::thread displayThread_;
    std::thread tiltThread_;
    std::thread touchThread_;
};

}  // namespace tq58n::ui
