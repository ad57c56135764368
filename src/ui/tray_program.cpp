/*
 * Builds and runs the tray program. The constructor connects the settings actions, the windows,
 * the macro catalogue, the on-screen display and the session bridge, then gives the session its
 * parts, including callbacks into this object for the upgrade dialog and for saving settings.
 * start() launches the display worker, and the tilt and touch workers when an injector exists,
 * then shows the tray and the window, hooks the readable descriptors into Qt's event loop and
 * starts the session last. The destructor raises the quit flag, releases every wait a worker could
 * block on, joins the workers and then destroys the session.
 */
#include "ui/tray_program.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "app/app_display_name.h"
#include "app/desktop_entries.h"
#include "app/folders.h"
#include "firmware/boot_loader_search.h"
#include "firmware/image_resource.h"
#include "firmware/isp_programmer.h"
#include "functions/keyboard_layout.h"
#include "macro/macro_library.h"

namespace tq58n::ui {

// Where the pointer is, for the virtual touch's contact. The touch worker asks from its own
// thread, so the position is read on the user-interface thread while the touch button is held
// and kept for the worker.
class TrayProgram::PointerFollower final : public app::PointerTracker {
public:
    // Each timeout re-reads the cursor, so while the touch button is held the kept position is at
    // most one touch step old.
    PointerFollower() {
        timer_.setInterval(app::kTouchStepMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { take(); });
    }
    // On press the position is taken at once, so the worker has it before the first tick. On
    // release only the timer stops, and the last position stays readable.
    void follow(bool held) {
        if (held) {
            take();
            timer_.start();
        } else {
            timer_.stop();
        }
    }
    // Called from the touch worker under the mutex. It stays empty until take() has run once.
    std::optional<platform::DesktopPoint> position() override {
        std::lock_guard lock(mutex_);
        return position_;
    }
    // Keeps its default value until take() has seen a primary screen.
    platform::DesktopSize desktopSize() override {
        std::lock_guard lock(mutex_);
        return size_;
    }

private:
    // The cursor and screen are read outside the lock, and only the stores are guarded. Without a
    // primary screen the position still updates while the size keeps its previous value.
    // virtualGeometry spans the whole virtual desktop, not just the primary screen.
    void take() {
        const QPoint at = QCursor::pos();
        const QScreen* screen = QGuiApplication::primaryScreen();
        std::lock_guard lock(mutex_);
        position_ = platform::DesktopPoint{at.x(), at.y()};
        if (screen != nullptr) {
            const QRect desktop = screen->virtualGeometry();
            size_ = {desktop.width(), desktop.height()};
        }
    }

    QTimer timer_;
    // Guards position_ and size_, which the user-interface thread writes and the workers read.
    std::mutex mutex_;
    std::optional<platform::DesktopPoint> position_;
    platform::DesktopSize size_;
};

namespace {

// Application names as the desktop's entries give them, read once.
std::function<std::string(const std::string&)> desktopNamer() {
    // The scan runs once, when desktopNamer() is called. The shared_ptr lets every copy of the
    // returned function use that single index.
    auto index = std::make_shared<app::DesktopEntryIndex>(
        app::DesktopEntryIndex::scan(app::applicationFolders(app::processEnvironment())));
    return [index](const std::string& path) {
        return app::AppDisplayName(path, [&](const std::string& p) { return index->describe(p); });
    };
}

// The Other page's name of the focus source; the desktops' own names are not translated.
std::string shownFocusSource(const texts::TextTables& texts, FocusSource source) {
    // Only the Unavailable case has a translated text. Every other source is shown by its fixed
    // name.
    return source == FocusSource::Unavailable ? texts.focusUnavailableStr
                                              : std::string(focusSourceName(source));
}

}  // namespace

// Members are built in declaration order, so each initializer reads only members declared above
// it. The lifecycle honours a hidden start only when a tray host exists; otherwise the window has
// to be shown. upgrade_ is owned by the main window as its Qt child.
TrayProgram::TrayProgram(ProgramParts parts)
    : parts_(std::move(parts)),
      skin_(Skin::systemFamilies()),
      lifecycle_(parts_.hiddenStart && TrayIcon::hostAvailable(), quit_),
      actions_({.display = displayState_,
                .files = parts_.settingsFiles,
                .acceleration = parts_.acceleration,
                .injector = parts_.injector,
                .displayName = desktopNamer()},
               parts_.settings),
      window_(parts_.texts, skin_, actions_, uiClock_),
      upgrade_(new UpgradeWindow(parts_.texts, skin_, &window_)),
      catalogue_(parts_.texts,
                 {parts_.programFolder / "bulitin.ini", parts_.settingsFiles.folder / "library",
                  macro::LibraryRoot(parts_.settingsFiles.folder)}),
      functionList_(parts_.texts, skin_, catalogue_),
      editor_(parts_.texts, skin_, catalogue_, actions_, uiClock_, parts_.inputOpener),
      display_(parts_.texts, skin_),
      surface_(display_),
      bridge_(window_, display_),
      tray_(parts_.texts, skin_, uiClock_,
            {[this] { window_.bringToFront(); },
             [this](TrayCommand command) { trayCommand(command); }}) {
    window_.setLifecycle(&lifecycle_);
    // The keyboard layout is read from the folder that app::programFolder derives from the
    // executable's path and TQ58N_SOURCE_DATA_DIR.
    const std::filesystem::path programFolder = app::programFolder(
        QApplication::applicationFilePath().toStdString(), TQ58N_SOURCE_DATA_DIR);
    window_.buttonDialog().setKeyboard(
        functions::LoadKeyboardLayout(programFolder / "keyboard.ini", parts_.texts));
    window_.buttonDialog().setMacroLibrary(macro::LibraryRoot(parts_.settingsFiles.folder));
    window_.buttonDialog().setInputOpener(parts_.inputOpener);
    // Without an injector, injected stays null. The session then gets no injected input, no
    // pointer follower is made and start() launches no tilt or touch worker.
    app::InjectedInput* injected = nullptr;
    if (parts_.injector != nullptr) {
        // pointer_ is made before injected_ because injected_ keeps a reference to it. injected_
        // is declared later, so it is destroyed first.
        pointer_ = std::make_unique<PointerFollower>();
        injected_ = std::make_unique<app::InjectedInput>(*parts_.injector, *pointer_,
                                                         workerSleeper_, quit_);
        injected = injected_.get();
    }
    // The bridge receives both the session's events and its questions. The upgrade callback runs
    // on the device thread. The result of saveSettings is discarded.
    session_ = std::make_unique<app::MouseSession>(app::SessionParts{
        .backend = parts_.backend,
        .sleeper = parts_.sleeper,
        .scheduler = parts_.sessionClock,
        .texts = parts_.texts,
        .events = bridge_,
        .questions = bridge_,
        .makerVendorId = parts_.makerVendorId,
        .lockWait = parts_.lockWait,
        .display = &displayState_,
        .injected = injected,
        .hotplug = parts_.hotplug,
        .upgradeDialog = [this](app::OperationContext&,
                                app::UpgradeTarget target) { return runUpgradeDialog(target); },
        .saveSettings = [this] { (void)actions_.saveSettings(); },
    });
    // Only possible now, because the bridge needs the session it reports for.
    bridge_.attach(*session_);
    // The function list offers the editor's copy into the PC library; the editor's changes to
    // the library show in the function list.
    functionList_.tree().onContextMenu = [this](const TreeRow& row, QPoint at) {
        editor_.showTreeMenu(row, at);
    };
    editor_.onLibraryChanged = [this] { functionList_.rebuild(); };
    bridge_.attachMacroWindows(functionList_, editor_);
    actions_.attachMacroWindows(functionList_, editor_);
    // The stored hotkey is narrowed to the 16-bit make code the editor takes. Edits then go back
    // through actions_.setHotkey.
    editor_.setHotKey(static_cast<std::uint16_t>(parts_.settings.hotkey));
    editor_.onHotKeyChanged = [this](std::uint16_t makeCode) { actions_.setHotkey(makeCode); };
    // Same order as reloadMacroLibrary: the catalogue is loaded before the two views are built
    // from it.
    catalogue_.reload();
    functionList_.rebuild();
    editor_.rebuild();
    // The pointer is sampled only while the touch button is held, and only when an injector
    // exists.
    if (pointer_) bridge_.onTouch([this](bool held) { pointer_->follow(held); });
    // Attached last, once the session and the main window are both complete.
    actions_.attach(*session_, window_);
}

TrayProgram::~TrayProgram() {
    // Set first, so each worker that is woken below sees the flag and leaves its loop.
    quit_.set();
    // Releases a display worker that is waiting on the display state.
    displayState_.wake();
    // Nothing the device thread waits for may stay open: the dialogs end as cancelled.
    actions_.endDialogs();
    window_.textDialog().closeRequest();
    window_.buttonDialog().closeRequest();
    endUpgradeWait();
    // Releases the tilt and touch workers before they are joined.
    if (injected_) injected_->wake();
    // A worker that was never started is not joinable and is skipped.
    for (std::thread* worker : {&displayThread_, &tiltThread_, &touchThread_}) {
        if (worker->joinable()) worker->join();
    }
    // Before the windows it posts to: ends the device thread, answering open questions No.
    session_.reset();
}

void TrayProgram::start() {
    // The display worker draws on surface_ and uses the shared sleeper and quit flag.
    displayThread_ = std::thread(
        [this] { app::DisplayWorker(displayState_, surface_, workerSleeper_, quit_).run(); });
    if (injected_) {
        tiltThread_ = std::thread([this] { injected_->runTiltWorker(); });
        touchThread_ = std::thread([this] { injected_->runTouchWorker(); });
    }
    // The settings take effect before any window is shown.
    actions_.applyAtStart();
    tray_.show();
    if (lifecycle_.showAtStart()) {
        window_.show();
        if (lifecycle_.windowShown() == WindowAction::BringToFront) window_.bringToFront();
    }
    watchDescriptors();
    if (parts_.focusService) startFocusService();
    // The session starts last, after the workers, the windows, the notifiers and the focus service
    // are set up.
    session_->start();
}

void TrayProgram::watchDescriptors() {
    // Each notifier is made only when its source exists and has a valid descriptor (≥ 0). Without
    // one, that feature stays off.
    if (parts_.hotplug != nullptr && parts_.hotplug->fd() >= 0) {
        hotplugNotifier_ =
            std::make_unique<QSocketNotifier>(parts_.hotplug->fd(), QSocketNotifier::Read);
        QObject::connect(hotplugNotifier_.get(), &QSocketNotifier::activated, [this] {
            // When onHotplugReadable returns true, the bridge ends its open questions.
            if (session_->onHotplugReadable()) bridge_.endQuestions();
        });
    }
    if (parts_.channel != nullptr && parts_.channel->fd() >= 0) {
        channelNotifier_ =
            std::make_unique<QSocketNotifier>(parts_.channel->fd(), QSocketNotifier::Read);
        QObject::connect(channelNotifier_.get(), &QSocketNotifier::activated, [this] {
            // Every request waiting on the channel is handled in order on the user-interface
            // thread.
            for (const auto request : parts_.channel->takeRequests()) handleRequest(request);
        });
    }
    platform::ForegroundSource* foreground = parts_.foreground;
    if (foreground != nullptr && foreground->available() && foreground->fd() >= 0) {
        foregroundNotifier_ =
            std::make_unique<QSocketNotifier>(foreground->fd(), QSocketNotifier::Read);
        QObject::connect(foregroundNotifier_.get(), &QSocketNotifier::activated, [this] {
            const auto windows = parts_.foreground->takeChanges();
            // Under Wayland the compositor tells the foreground; the X server sees only
            // Xwayland's windows then.
            if (focus_ && focus_->source() != FocusSource::X11) return;
            for (const auto& window : windows) followForeground(window);
        });
    }
}

// The window is captured by value because the lambda runs later on the device thread. follower_ is
// used only there.
void TrayProgram::followForeground(const platform::ForegroundWindow& window) {
    // The profile changes on the device thread, in the order the windows came.
    session_->post([this, window](app::OperationContext& context) {
        follower_.onForegroundWindow(window, context.model, context.sync);
    });
}

void TrayProgram::startFocusService() {
    // Tells the focus service whether the X11 foreground source can be used.
    const bool x11 = parts_.foreground != nullptr && parts_.foreground->available();
    focus_ = std::make_unique<FocusService>(
        FocusService::Handlers{
            .focused =
                [this](const platform::ForegroundWindow& window) { followForeground(window); },
            .sourceChanged =
                [this](FocusSource source) {
                    window_.setFocusSource(shownFocusSource(parts_.texts, source));
                },
            .askToEnableExtension =
                [this] {
                    // Blocks the user-interface thread with a modal question. The result is true
                    // only for Yes.
                    return QMessageBox::question(
                               &window_, QStringLiteral("KALDOR TQ-58N"),
                               QStringLiteral(
                                   "Profiles that follow the program in front need the KALDOR "
                                   "TQ-58N extension of GNOME Shell, which is not enabled. Enable "
                                   "it now?")) == QMessageBox::Yes;
                },
        },
        x11);
    (void)focus_->start();
    // Read after start(), so the Other page shows the source the service actually chose.
    window_.setFocusSource(shownFocusSource(parts_.texts, focus_->source()));
}

// Runs on the device thread. Widgets are touched only through queued calls.
bool TrayProgram::runUpgradeDialog(app::UpgradeTarget target) {
    // A QPointer, so a queued call finds it null if the window is destroyed before the call runs.
    QPointer<UpgradeWindow> window = upgrade_;
    QMetaObject::invokeMethod(
        upgrade_,
        [window] {
            if (window) window->begin();
        },
        Qt::QueuedConnection);
    firmware::IspProgrammer programmer(parts_.backend, parts_.sleeper);
    UpgradeWindowView view(*upgrade_);
    firmware::UpgradeSettings settings;
    settings.virtualTarget = parts_.virtualMouse;
    // For the boot loader, the target is derived from the settings that already carry the
    // virtual-mouse flag.
    if (target == app::UpgradeTarget::BootLoader) settings = firmware::bootLoaderTarget(settings);
    // The dialog's 1 ms polls are real time: the programming component's worker must get ahead
    // between two of them, or the progress would look stalled.
    const firmware::UpgradeResult result = firmware::runUpgrade(
        {programmer, view, workerSleeper_, parts_.texts}, settings, firmware::ReadImageResource);
    // This wait is shared by the device thread, the window and endUpgradeWait. Any one of them can
    // end it.
    auto wait = std::make_shared<app::DialogWait>();
    {
        std::lock_guard lock(upgradeMutex_);
        // The destructor sets quit_ before endUpgradeWait takes this mutex. A wait registered
        // after that would never be finished, so the device thread returns here instead.
        if (quit_.isSet()) return result.endedWithOk();
        upgradeWait_ = wait;
    }
    QMetaObject::invokeMethod(
        upgrade_,
        [window, wait, text = view.message()] {
            if (window) {
                window->showOutcome(text, wait);
            } else {
                // If the window is gone, the wait is finished here so the device thread does not
                // block forever.
                wait->finish(std::nullopt);
            }
        },
        Qt::QueuedConnection);
    (void)wait->wait([](int) {});
    {
        std::lock_guard lock(upgradeMutex_);
        // Cleared so that a later endUpgradeWait does not finish a wait that has already ended.
        upgradeWait_.reset();
    }
    // The upgrade's own result is returned, however the wait ended.
    return result.endedWithOk();
}

// Finishes a registered wait with no value and closes the window. The window's end() also finishes
// its own copy of the wait, with 1.
void TrayProgram::endUpgradeWait() {
    std::lock_guard lock(upgradeMutex_);
    if (upgradeWait_) upgradeWait_->finish(std::nullopt);
    upgrade_->closeRequest();
}

void TrayProgram::handleRequest(platform::InstanceRequest request) {
    // The shared handler runs first and may call this object's ShellHost methods or set quit_. The
    // session then sees the same request.
    app::handleInstanceRequest(request, quit_, *this);
    // Reload: the mouse was changed by another program, so its configuration is read again.
    session_->onInstanceRequest(request);
}

void TrayProgram::trayCommand(TrayCommand command) {
    // The lifecycle decides what a tray command does. Actions other than these two are ignored
    // here.
    switch (lifecycle_.trayCommand(command)) {
        case WindowAction::BringToFront:
            window_.bringToFront();
            break;
        case WindowAction::CloseAndEnd:
            // Every dialog the device thread may wait on is ended before the main loop quits.
            closeEditors();
            endMainLoop();
            break;
        default:
            break;
    }
}

void TrayProgram::closeEditors() {
    actions_.endDialogs();
    endUpgradeWait();
    window_.textDialog().closeRequest();
    window_.buttonDialog().closeRequest();
    editor_.closeRequest();
}

void TrayProgram::endMainLoop() {
    QApplication::quit();
}

void TrayProgram::bringToFront() {
    window_.bringToFront();
}

void TrayProgram::reloadMacroLibrary() {
    // The catalogue is reloaded before the function list and editor are rebuilt from it.
    catalogue_.reload();
    functionList_.rebuild();
    editor_.rebuild();
}

}  // namespace tq58n::ui
