// The whole tray application on the virtual mouse, on the offscreen platform: the session loads
// the mouse into the window, clicks at the window's coordinates reach the mouse, the mouse's own
// reports reach the window and the on-screen display, unplugging shows "No device !!", and the
// requests of other instances are carried out.

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "app/user_settings.h"
#include "backends/virtual_hotplug_source.h"
#include "build_config.h"
#include "config/backup_file.h"
#include "config/config_layout.h"
#include "config/conversions.h"
#include "device/command_set.h"
#include "device/timer_thread_scheduler.h"
#include "emulator/virtual_hid_backend.h"
#include "macro/macro_file.h"
#include "macro/macro_library.h"
#include "platform/event_loop.h"
#include "texts/language.h"
#include "ui/drag_format.h"
#include "ui/skin_painter.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/tray_program.h"

namespace tq58n::ui {
namespace {

constexpr int kG3 = 8;  // profile switch
constexpr int kG1 = 9;  // DPI up

// A Sleeper whose sleepMs returns at once, so every pause the program asks for while talking to
// the virtual mouse costs no time in these tests.
class NoSleep final : public device::Sleeper {
public:
    void sleepMs(int) override {}
};

// The foreground window as a test brings programs up; readable while changes wait.
class ScriptedForeground final : public platform::ForegroundSource {
public:
    // Creates the wake event whose descriptor fd() hands to the program; the error text from
    // making it is not looked at.
    ScriptedForeground() {
        std::string error;
        wake_ = platform::makeWakeEvent(error);
    }
    int fd() const override { return wake_->fd(); }
    bool available() const override { return true; }
    // Clears the wake event before handing over the queued changes, and leaves the queue empty, so
    // the descriptor stays quiet until the next bringUp.
    std::vector<platform::ForegroundWindow> takeChanges() override {
        wake_->clear();
        return std::exchange(changes_, {});
    }
    // The window last brought up, still reported after its change has been taken.
    platform::ForegroundWindow current() override { return last_; }
    // Records the window as current, queues it as a change and signals the wake event. Two calls
    // with the same window queue two changes, which the foreground test uses to show that a repeat
    // switches nothing.
    void bringUp(std::uint64_t window, std::string executable) {
        last_ = {window, std::move(executable)};
        changes_.push_back(last_);
        wake_->signal();
    }

private:
    std::unique_ptr<platform::WakeEvent> wake_;
    std::vector<platform::ForegroundWindow> changes_;
    platform::ForegroundWindow last_;
};

// The recorder's keyboard and mouse input as a test types it; readable while input waits.
class ScriptedInput final : public platform::GlobalInputSource {
public:
    ScriptedInput() {
        std::string error;
        wake_ = platform::makeWakeEvent(error);
    }
    int fd() const override { return wake_->fd(); }
    // Same pattern as the foreground source: clear the wake, then take all queued input and leave
    // the queue empty.
    std::vector<platform::GlobalInput> takeInput() override {
        wake_->clear();
        return std::exchange(waiting_, {});
    }
    // No cursor position is ever reported.
    std::optional<platform::DesktopPoint> cursorPosition() override { return std::nullopt; }
    // One key event, with the given byte used as both makeCode and scanCode.
    void key(std::uint8_t makeCode, bool pressed) {
        platform::KeyInput input;
        input.makeCode = input.scanCode = makeCode;
        input.pressed = pressed;
        push(input);
    }
    // One mouse event carrying masks of the buttons pressed and released, so a press and its
    // release are sent as two calls.
    void buttons(std::uint8_t pressed, std::uint8_t released) {
        platform::MouseInput input;
        input.pressed = pressed;
        input.released = released;
        push(input);
    }

private:
    // Queue first, then signal, so the program never wakes to find an empty queue for this input.
    void push(platform::GlobalInput input) {
        waiting_.push_back(input);
        wake_->signal();
    }
    std::unique_ptr<platform::WakeEvent> wake_;
    std::vector<platform::GlobalInput> waiting_;
};

// The program opens the recorder's input anew each time it records; each opening reads the one
// input the test types into.
class BorrowedInput final : public platform::GlobalInputSource {
public:
    // Holds only a reference. The typed source must outlive every BorrowedInput; in Program the
    // ScriptedInput member is declared before program, so it is destroyed after it.
    explicit BorrowedInput(platform::GlobalInputSource& typed) : typed_(typed) {}
    int fd() const override { return typed_.fd(); }
    std::vector<platform::GlobalInput> takeInput() override { return typed_.takeInput(); }
    std::optional<platform::DesktopPoint> cursorPosition() override {
        return typed_.cursorPosition();
    }

private:
    platform::GlobalInputSource& typed_;
};

// Whole file as bytes. A file that cannot be opened gives an empty string, so the QTRY checks on
// it simply retry until the file appears.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The request as the program builds it; the link adds the checksum in the last byte.
bool sameRequest(const std::vector<std::uint8_t>& sent, const device::FeatureReport& request) {
    // Size must match, then every byte but the last is compared. For example, an 8-byte request is
    // compared on its first 7 bytes. The request must hold at least one byte.
    return sent.size() == request.size() &&
           std::equal(request.begin(), request.end() - 1, sent.begin());
}

// One running program over one virtual mouse; the user's files in a folder of its own.
struct Program {
    // `inBootLoader`: the mouse as an upgrade that did not finish leaves it.
    explicit Program(emulator::VirtualMouseConfig config = {}, bool inBootLoader = false)
        : mouse(std::make_shared<emulator::VirtualMouse>(config)) {
        // Put into its boot loader before anything opens it, so the program's first search meets
        // the mouse in that state.
        if (inBootLoader) mouse->powerUpInBootLoader();
        // The environment is changed before the settings object below is built, so anything built
        // afterwards that reads these variables finds the temporary folder.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        files = std::make_unique<app::UserSettings>();
        // The path addMouse returns is what the hotplug source below reports for this mouse.
        path = backend.addMouse(mouse);
        std::string error;
        hotplug = backends::VirtualHotplugSource::make(mouse, path, error);
        // Every part is a member of this struct and must already exist here. The inputOpener gives
        // a fresh BorrowedInput on each call, all over the one ScriptedInput the test types into.
        program = std::make_unique<TrayProgram>(ProgramParts{
            .backend = backend,
            .sessionClock = clock,
            .sleeper = sleeper,
            .texts = texts,
            .settingsFiles = *files,
            .settings = files->load(texts),
            .makerVendorId = build::kMakerVendorId,
            .hotplug = hotplug.get(),
            .foreground = &foreground,
            .inputOpener =
                [this] {
                    return platform::GlobalInputSourceResult{std::make_unique<BorrowedInput>(input),
                                                             {}};
                },
            .virtualMouse = true,
        });
        // Nothing talks to the mouse before start; the tests then wait for loaded() before acting.
        program->start();
    }
    MainWindow& window() { return program->window(); }
    void click(QPointF at) { QTest::mouseClick(&window(), Qt::LeftButton, {}, at.toPoint()); }
    // Loaded means three things at once: the mouse is connected, no operation is busy, and the
    // model has a revision above zero, that is, it has been read at least once.
    bool loaded() {
        return window().facts().connected() && !window().facts().busy &&
               window().facts().modelRevision > 0;
    }
    // Clicks the centre of the page control's rectangle.
    void goToPage(int page) { click(toQt(controlPlace(page).rect).center()); }
    ButtonDialogWindow& dialog() { return window().buttonDialog(); }
    void clickDialog(QPointF at) { QTest::mouseClick(&dialog(), Qt::LeftButton, {}, at.toPoint()); }
    // The button's four bytes in the mouse's memory (profile 0).
    functions::ButtonAssignment buttonBytes(int button) const {
        const auto at = [&](std::uint32_t base) {
            return mouse->peek(base + static_cast<std::uint32_t>(button));
        };
        return {at(48), at(64), at(80), at(96)};
    }
    // True if any request the mouse has recorded since the last traffic clear matches, ignoring
    // the checksum byte.
    bool sent(const device::FeatureReport& request) {
        const auto requests = mouse->traffic().requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const auto& r) { return sameRequest(r, request); });
    }

    // Declared first so it is destroyed last, after everything that may still write into it.
    QTemporaryDir home;
    std::unique_ptr<app::UserSettings> files;
    texts::TextTables texts;
    std::shared_ptr<emulator::VirtualMouse> mouse;
    emulator::VirtualHidBackend backend{false};
    std::string path;
    std::unique_ptr<platform::HotplugSource> hotplug;
    NoSleep sleeper;
    ScriptedForeground foreground;
    ScriptedInput input;
    device::TimerThreadScheduler clock;
    std::unique_ptr<TrayProgram> program;  // last: it uses everything above
};

}  // namespace

// Each slot builds its own Program, so no state carries from one test to the next except the
// process environment.
class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowShowsTheMouseAndClicksReachIt();
    void theMousesOwnButtonsReachTheWindowAndTheDisplay();
    void unpluggingShowsNoDeviceAndPluggingInLoadsAgain();
    void unpluggingEndsTheBackupsFileQuestion();
    void aBackupGoesToTheChosenFile();
    void theProfileFollowsTheForegroundProgram();
    void anApplicationIsChosenAndNamedForAProfile();
    void otherInstancesBringTheWindowAndEndTheProgram();
    void theButtonDialogCommitsWhatItShows_data();
    void theButtonDialogCommitsWhatItShows();
    void aLibraryMacroIsStoredInTheMouseThenAssigned();
    void unpluggingClosesTheButtonDialogAsCancelled();
    void aTooOldMouseIsUpgradedFromTheWindow();
    void aMouseLeftInItsBootLoaderIsUpgradedOnYes();
    void aBootLoaderPluggedInIsOfferedToo();
    void aMacroDroppedOnAButtonIsStoredAndAssigned();
    void storingIntoAUsedSlotAsksFirst();
    void theFunctionListsMenuKeepsAMouseMacroInTheLibrary();
    void editorCommandsChangeTheSteps();
    void aRecordingFromTheInputSourceBecomesSteps();
};

void ProgramTest::theWindowShowsTheMouseAndClicksReachIt() {
    Program p;
    // Up to 5 s is allowed for the first search and read of the mouse.
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    QVERIFY(p.window().isVisible());

    // Profile row 3: the mouse's current profile follows.
    p.click({120, 283});
    // Row 3 selects profile index 2. The mouse changes first, and the window's model follows from
    // the mouse.
    QTRY_COMPARE(p.mouse->live().profile, 2);
    QTRY_COMPARE(p.window().model().currentProfile, 2);

    // The on-screen display's box writes set.ini at each toggle.
    p.goToPage(2);
    p.click({100, 173});
    // The file is read again on each retry until the new value appears.
    QTRY_VERIFY(readFile(p.files->file).find("osd=0") != std::string::npos);
    p.click({100, 173});
    QTRY_VERIFY(readFile(p.files->file).find("osd=1") != std::string::npos);

    // A drag of the report-rate slider over several positions ends in one write (debounced).
    const int appliedBefore = p.mouse->live().applyConfigurationCount;
    QTest::mousePress(&p.window(), Qt::LeftButton, {}, QPoint(439, 302));
    // Eleven moves, from x 430 down to x 330 in steps of 10, each of which may change the shown
    // position.
    for (int x = 430; x >= 330; x -= 10) QTest::mouseMove(&p.window(), QPoint(x, 302));
    QTest::mouseRelease(&p.window(), Qt::LeftButton, {}, QPoint(330, 302));
    const int interval = 2;  // position 5 of 7 at x 330
    QTRY_COMPARE(p.window().model().reportInterval, interval);
    // The option byte in the mouse's memory holds the same interval as the window.
    QTRY_COMPARE(config::decodeOptions(p.mouse->peek(config::layout::kOptionByte)).reportInterval,
                 interval);
    QTest::qWait(1200);  // longer than the debounce: no second write follows
    // Exactly one more apply for the whole drag.
    QCOMPARE(p.mouse->live().applyConfigurationCount, appliedBefore + 1);
}

void ProgramTest::theMousesOwnButtonsReachTheWindowAndTheDisplay() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // Pressing the profile switch on the mouse moves it to profile 1, and the window and the
    // on-screen display learn it from the mouse's report.
    p.mouse->press(kG3);
    QTRY_COMPARE(p.window().model().currentProfile, 1);
    QTRY_VERIFY(p.program->display().isVisible());
    p.mouse->press(kG1);
    // The window's DPI level equals the low three bits of the mouse's DPI state.
    QTRY_COMPARE(p.window().model().currentDpiLevel, p.mouse->live().dpiState & 7);

    // A button set to "launch" asks for the main window: hidden to the tray, it comes back.
    p.program->session().run([](app::OperationContext& context) {
        const int profile =
            context.model.read([](const auto& model) { return model.currentProfile; });
        context.sync.ApplyAssignment(profile, kG1, {functions::type::kHidKey2, 1, 0, 0});
    });
    // Escape hides the window to the tray rather than ending the program.
    QTest::keyClick(&p.window(), Qt::Key_Escape);
    QTRY_VERIFY(!p.window().isVisible());
    p.mouse->press(kG1);
    QTRY_VERIFY(p.window().isVisible());
}

void ProgramTest::unpluggingShowsNoDeviceAndPluggingInLoadsAgain() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // Unplugging must reach the window within 1 s, and plugging back in must trigger a full load
    // again.
    p.mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!p.window().facts().connected(), 1000);
    p.mouse->plug();
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
}

void ProgramTest::aBackupGoesToTheChosenFile() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    p.goToPage(2);
    // The backup button on page 2.
    p.click({105, 477});
    QFileDialog* chooser = nullptr;
    // The chooser is opened by the operation, so it is found by polling among the window's
    // children.
    QTRY_VERIFY((chooser = p.window().findChild<QFileDialog*>()) != nullptr);
    // The proposed file name already carries the extension.
    QVERIFY(chooser->selectedFiles().front().endsWith(".bf"));
    const QString file = p.home.path() + "/mine";
    // Typed as a user types it, without the extension.
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(file);
    // accept is a slot, so it can be called by name to close the dialog as OK.
    QMetaObject::invokeMethod(chooser, "accept");
    // The ".bf" the filter gives is added; the file holds the mouse's whole memory.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file + ".bf").size() > 8192, 5000);
    const std::string written = readFile((file + ".bf").toStdString());
    const auto parsed = config::parseBackup(
        {reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
    QCOMPARE(parsed.outcome, config::BackupParse::Ok);
    QVERIFY(parsed.file.memory == p.mouse->memory());
}

void ProgramTest::unpluggingEndsTheBackupsFileQuestion() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    p.goToPage(2);
    p.click({105, 477});
    // A QPointer, because the dialog may be deleted when the operation ends; isNull covers that
    // case.
    QPointer<QFileDialog> chooser;
    QTRY_VERIFY((chooser = p.window().findChild<QFileDialog*>()) != nullptr);
    // The operation that waits for the file ends as cancelled, and the window says so at once.
    p.mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!p.window().facts().connected(), 2000);
    QTRY_VERIFY(chooser.isNull() || !chooser->isVisible());
    // No backup file is left behind in the home folder.
    QVERIFY(QDir(p.home.path()).entryList({"*.bf"}, QDir::Files).isEmpty());
}

void ProgramTest::theProfileFollowsTheForegroundProgram() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // Profile index 3 gets an enabled application, changed through the model inside a session
    // operation.
    p.program->session().run([](app::OperationContext& context) {
        context.model.update(config::model_change::kApplications, [](auto& model) {
            model.profiles[3].application = {"Blender", "/usr/bin/blender", true};
        });
    });
    // Window 7 running blender comes to the front, and the mouse moves to profile 3.
    p.foreground.bringUp(7, "blender");
    QTRY_COMPARE(p.mouse->live().profile, 3);
    // Another program does not switch back; the same window again changes nothing.
    p.click({120, 214});  // profile row 2
    QTRY_COMPARE(p.mouse->live().profile, 1);
    p.foreground.bringUp(8, "xterm");
    p.foreground.bringUp(8, "xterm");
    QTest::qWait(100);  // the notifier hands the windows to the device thread
    // After waitIdle nothing is pending, so a plain comparison is enough here.
    p.program->session().waitIdle();
    QCOMPARE(p.mouse->live().profile, 1);
}

void ProgramTest::anApplicationIsChosenAndNamedForAProfile() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    const QString game = p.home.path() + "/Game.exe";
    // An empty file, so that the chooser has an existing file to accept.
    QFile(game).open(QIODevice::WriteOnly);
    p.click({205, 353});  // the switch of profile 4, which has no application yet
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = p.window().findChild<QFileDialog*>()) != nullptr);
    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(game);
    QMetaObject::invokeMethod(chooser, "accept");

    // The name dialog proposes the program's name; the user's own is taken.
    TextDialogWindow& dialog = p.window().textDialog();
    QTRY_VERIFY(dialog.isVisible());
    // The proposed name is the file name without its extension.
    QCOMPARE(dialog.state().fields().text, std::string("Game"));
    auto* name = dialog.findChild<QLineEdit*>();
    // Selecting everything first makes the typed text replace the proposal.
    name->selectAll();
    QTest::keyClicks(name, "Racing");
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTRY_COMPARE(p.window().model().profiles[3].application.name, std::string("Racing"));
    QCOMPARE(p.window().model().profiles[3].application.path, game.toStdString());
    QVERIFY(p.window().model().profiles[3].application.enabled);
    // The chosen path is written to the settings file.
    QTRY_VERIFY(readFile(p.files->file).find("Game.exe") != std::string::npos);
}

void ProgramTest::otherInstancesBringTheWindowAndEndTheProgram() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    QTest::keyClick(&p.window(), Qt::Key_Escape);
    QTRY_VERIFY(!p.window().isVisible());
    // The request another instance sends to bring the window back.
    p.program->handleRequest(platform::InstanceRequest::ComeToFront);
    QTRY_VERIFY(p.window().isVisible());

    // Quit closes an open dialog as cancelled and ends the main loop.
    p.goToPage(2);
    p.click({605, 382});  // manual lift-off adjustment
    QTRY_VERIFY(p.window().textDialog().isVisible());
    bool ended = false;
    // Quit is queued to run inside exec below. The second timer ends the loop with 1 after 5 s, so
    // ended is true only if the program itself ended the loop with 0.
    QTimer::singleShot(0, [&] { p.program->handleRequest(platform::InstanceRequest::Quit); });
    QTimer::singleShot(5000, [] { QApplication::exit(1); });
    ended = QApplication::exec() == 0;
    QVERIFY(ended);
    // The quit flag stays set after the loop ends, and the dialog that was open has closed.
    QVERIFY(p.program->quitFlag().isSet());
    QVERIFY(!p.window().textDialog().isVisible());
}

namespace {

constexpr int kRightClick = 1;
const QPointF kRightClickHotSpot(618, 180);

// Centre of a program rectangle in Qt coordinates.
QPointF centreOf(const Rect& r) {
    return toQt(r).center();
}

// One step of the user in the button dialog: "tab N", "key NAME" (the left Ctrl is "key Ctrl";
// media keys by their label), "item NAME", "dragX end", or a button: "ok", "cancel",
// "default".
void doStep(Program& p, const QString& step) {
    ButtonDialogWindow& d = p.dialog();
    // The first word chooses the action and the rest is the name, so "item DPI firekey" looks up
    // "DPI firekey".
    const QString what = step.section(' ', 0, 0);
    const QString name = step.section(' ', 1);
    if (what == "tab") {
        p.clickDialog(centreOf(buttonDialogTab(name.toInt())));
    } else if (what == "key") {
        const auto& keys = d.state().keyboard().keys;
        const auto found = std::find_if(keys.begin(), keys.end(), [&](const auto& key) {
            // More than one key can carry the name Ctrl; for "key Ctrl" only the one whose modify
            // byte is 0x01 matches.
            return qs(key.name) == name && (name != "Ctrl" || key.modify == 0x01);
        });
        // On failure QVERIFY2 returns only from doStep. The failure is recorded with the step's
        // text, while the test's later checks still run.
        QVERIFY2(found != keys.end(), qPrintable(step));
        p.clickDialog(centreOf(keyRect(*found)));
    } else if (what == "item") {
        const auto& items = d.state().items();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const auto& item) { return qs(item.name) == name; });
        // Only a visible item can be clicked.
        QVERIFY2(found != items.end() && found->visible != 0, qPrintable(step));
        const auto& r = found->rectangle;
        p.clickDialog(centreOf({r[0], r[1], r[2], r[3]}));
    } else if (what == "dragX") {
        // Presses at the track's centre, moves right in steps of 50 and releases 30 px past the
        // track's right edge, so the value ends at the top of its range. The data row expects
        // X:10000 from this.
        const Rect track = dpiTrack(ButtonDialogPart::SliderX);
        const QPoint start = centreOf(track).toPoint();
        QTest::mousePress(&d, Qt::LeftButton, {}, start);
        for (int x = start.x(); x <= static_cast<int>(track.right()) + 30; x += 50) {
            QTest::mouseMove(&d, QPoint(x, start.y()));
        }
        QTest::mouseRelease(&d, Qt::LeftButton, {},
                            QPoint(static_cast<int>(track.right()) + 30, start.y()));
    } else {
        // Any word other than ok and cancel clicks Default.
        const ButtonDialogPart part = what == "ok"       ? ButtonDialogPart::Ok
                                      : what == "cancel" ? ButtonDialogPart::Cancel
                                                         : ButtonDialogPart::Default;
        p.clickDialog(centreOf(buttonDialogPart(part)));
    }
}

// Button index, also used as the index of its macro slot in profile 0.
constexpr int kSide1 = 4;

EditorMacro macroNamed(std::string name, macro::MacroSteps steps) {
    EditorMacro m;
    m.name = std::move(name);
    m.steps = std::move(steps);
    return m;
}

// Each address is cut to 16 bits, so a range reaching past 0xFFFF wraps to the start of memory.
std::vector<std::uint8_t> peekBytes(emulator::VirtualMouse& mouse, std::uint32_t address,
                                    std::size_t count) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(mouse.peek(static_cast<std::uint16_t>(address + i)));
    }
    return out;
}

// What a drag from the function list carries, sent as the desktop's drag and drop does.
DropState dragOver(MainWindow& window, QPointF at, QMimeData& mime, bool drop) {
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    const DropState state = window.state().dropState();
    if (drop) {
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &dropped);
    } else {
        QDragLeaveEvent left;
        QCoreApplication::sendEvent(&window, &left);
    }
    return state;
}

}  // namespace

void ProgramTest::theButtonDialogCommitsWhatItShows_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<functions::ButtonAssignment>("stored");
    QTest::addColumn<QString>("text");
    using A = functions::ButtonAssignment;
    // Columns: the user's steps, the four bytes expected at the button afterwards, and the text
    // the model shows for it.
    QTest::newRow("Ctrl then A") << QStringList{"tab 1", "key Ctrl", "key A", "ok"}
                                 << A{5, 0x01, 4, 0} << "Ctrl + A";
    // Clicking A a second time removes it again, leaving only Ctrl in the second byte.
    QTest::newRow("A again releases it")
        << QStringList{"tab 1", "key Ctrl", "key A", "key A", "ok"} << A{5, 0x01, 0, 0} << "Ctrl";
    QTest::newRow("a media key after a letter")
        << QStringList{"tab 1", "key A", "key Mute", "ok"} << A{6, 0xE2, 0, 0} << "Mute";
    QTest::newRow("DPI firekey with X dragged to the end")
        << QStringList{"item DPI firekey", "dragX end", "ok"} << A{15, 200, 8, 0}
        << "DPI firekey [X:10000 , Y:400]";
    QTest::newRow("an advanced function")
        << QStringList{"tab 2", "item No function", "ok"} << A{1, 0, 0, 0} << "No function";
    // Default commits type 0: the commit asks the mouse for the factory function.
    QTest::newRow("Default") << QStringList{"tab 1", "key A", "default"} << A{4, 2, 0, 0}
                             << "Right click";
}

void ProgramTest::theButtonDialogCommitsWhatItShows() {
    QFETCH(QStringList, steps);
    QFETCH(functions::ButtonAssignment, stored);
    QFETCH(QString, text);
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // Another function first, so that Default has something to undo.
    p.program->session().run([](app::OperationContext& context) {
        context.sync.ApplyAssignment(0, kRightClick, {functions::type::kMouse, 4, 0, 0});
    });
    QTRY_COMPARE(p.window().model().profiles[0].buttons[kRightClick].assignment.p1, 4);
    p.click(kRightClickHotSpot);
    QTRY_VERIFY(p.dialog().isVisible());
    QCOMPARE(p.dialog().state().button(), kRightClick);
    // Cleared so that sent() sees only what the dialog's steps caused.
    p.mouse->traffic().clear();
    for (const QString& step : steps) doStep(p, step);
    QTRY_VERIFY(!p.dialog().isVisible());
    QTRY_COMPARE(p.buttonBytes(kRightClick), stored);
    QTRY_COMPARE(qs(p.window().model().profiles[0].buttons[kRightClick].text), text);
    QVERIFY(p.sent(device::request::applyButtons()));
    // The default is read from the mouse exactly when the last step is "default".
    QCOMPARE(p.sent(device::request::readButtonDefault(kRightClick)), steps.last() == "default");

    // Cancel writes nothing.
    p.click(kRightClickHotSpot);
    QTRY_VERIFY(p.dialog().isVisible());
    p.mouse->traffic().clear();
    // Every step but the last, then cancel. The first row runs "tab 1", "key Ctrl", "key A", then
    // cancel.
    for (const QString& step : steps.mid(0, steps.size() - 1)) doStep(p, step);
    doStep(p, "cancel");
    QTRY_VERIFY(!p.dialog().isVisible());
    // After waitIdle no request was sent, and the bytes are still those committed above.
    p.program->session().waitIdle();
    QVERIFY(p.mouse->traffic().requests().empty());
    QCOMPARE(p.buttonBytes(kRightClick), stored);
}

void ProgramTest::aLibraryMacroIsStoredInTheMouseThenAssigned() {
    Program p;
    // Written before the mouse loads. Program's constructor already made the settings folder.
    const std::filesystem::path library = macro::LibraryRoot(p.files->folder);
    std::filesystem::create_directories(library);
    const macro::MacroSteps steps{{2, {macro::code::kKeyDown, 0x04}, 0},
                                  {2, {macro::code::kKeyUp, 0x04}, 0}};
    // A false result from writeMacroFile is taken as success.
    QVERIFY(!macro::writeMacroFile(library / "burst.mf", "Burst", functions::type::kMacroLoop,
                                   steps, 1'700'000'000));
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);

    struct Case {
        int button;
        std::uint8_t type;  // the wheel's buttons run macros once only
    };
    // The right-click button takes the looping type, and the wheel's scroll-up button the run-once
    // type.
    for (const Case c : {Case{kRightClick, functions::type::kMacroLoop},
                         Case{functions::kScrollUpButton, functions::type::kMacroOnce}}) {
        // Opens the dialog for profile 0 through an intent instead of a click.
        p.window().carryOut(Intent{intent::OpenButtonSettings{0, c.button}});
        QTRY_VERIFY(p.dialog().isVisible());
        doStep(p, "tab 3");
        QListWidget& list = p.dialog().macroList();
        QVERIFY(list.isVisible());
        // Exactly one row whose text ends with the macro's name.
        const auto rows = list.findItems(QStringLiteral("Burst"), Qt::MatchEndsWith);
        QCOMPARE(rows.size(), 1);
        list.setCurrentItem(rows.front());
        QCOMPARE(p.dialog().state().macroFile(), (library / "burst.mf").string());
        p.mouse->traffic().clear();
        doStep(p, "ok");

        const int slot = c.button;  // profile 0
        QTRY_VERIFY(p.window().model().macroSlots[slot].used());
        const std::uint32_t entry = p.window().model().macroSlots[slot].entry;
        // The macro's entry address is at least 0x400.
        QVERIFY(entry >= 0x400);
        // Type, then the entry's low and high bytes, then 0. For example, entry 0x0412 gives 0x12
        // and 0x04.
        QTRY_COMPARE(p.buttonBytes(c.button),
                     (functions::ButtonAssignment{c.type, static_cast<std::uint8_t>(entry & 0xFF),
                                                  static_cast<std::uint8_t>(entry >> 8), 0}));
        // Stored first, then assigned: the macro's data reached the mouse before the type byte.
        const auto requests = p.mouse->traffic().requests();
        // Same type table as buttonBytes, at 48 + button.
        const auto typeWrite =
            device::request::writeMemoryByte(static_cast<std::uint16_t>(48 + c.button), c.type);
        const auto at = std::find_if(requests.begin(), requests.end(),
                                     [&](const auto& r) { return sameRequest(r, typeWrite); });
        QVERIFY(at != requests.end());
        // Any request before the type write whose second byte matches a staged-data commit,
        // whatever its arguments.
        const auto staged = std::find_if(requests.begin(), at, [](const auto& r) {
            return r.size() > 1 && r[1] == device::request::commitStagedData(0x400, 1)[1];
        });
        QVERIFY(staged != at);
    }
}

void ProgramTest::unpluggingClosesTheButtonDialogAsCancelled() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // Taken before the dialog changes anything.
    const functions::ButtonAssignment before = p.buttonBytes(kRightClick);
    p.click(kRightClickHotSpot);
    QTRY_VERIFY(p.dialog().isVisible());
    doStep(p, "tab 1");
    // The key is shown in the dialog but not committed.
    doStep(p, "key A");
    p.mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!p.dialog().isVisible(), 2000);
    // The dialog keeps its result after closing, and that result says Cancel.
    QCOMPARE(p.dialog().state().result()->end, ButtonDialogEnd::Cancel);
    p.mouse->plug();
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    // After reload and waitIdle, the button holds the bytes it had before.
    p.program->session().waitIdle();
    QCOMPARE(p.buttonBytes(kRightClick), before);
}

void ProgramTest::aTooOldMouseIsUpgradedFromTheWindow() {
    emulator::VirtualMouseConfig old;
    // Old enough that loading offers an upgrade.
    old.firmwareVersion = 24;
    Program p(old);
    // The flow's notice first ("New firmware available ..."): its OK starts the upgrade.
    QMessageBox* notice = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((notice = p.window().findChild<QMessageBox*>()) != nullptr, 5000);
    // Only the first 20 characters are compared.
    QVERIFY(notice->text().startsWith(qs(p.texts.upgradeStr[0]).left(20)));
    notice->button(QMessageBox::Ok)->click();

    UpgradeWindow& upgrade = p.program->upgradeWindow();
    QTRY_VERIFY(upgrade.isVisible());
    int highest = 0;
    // QTRY calls this over and over, so highest records the largest progress seen while the
    // upgrade runs.
    const auto finished = [&] {
        highest = std::max(highest, upgrade.progress());
        return upgrade.outcomeShown();
    };
    QTRY_VERIFY_WITH_TIMEOUT(finished(), 30000);
    // Some progress was shown; on failure the window's text is printed.
    QVERIFY2(highest > 0, qPrintable(upgrade.text()));
    QCOMPARE(upgrade.progress(), 100);
    QCOMPARE(upgrade.text(), QStringLiteral("Upgrade finish."));
    QTest::mouseClick(&upgrade, Qt::LeftButton, {}, upgrade.okRect().center().toPoint());
    QTRY_VERIFY(!upgrade.isVisible());
    // The search that follows loads the mouse with its new firmware.
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 10000);
    QVERIFY(p.window().facts().mouse->firmwareVersion > 24);
    // The window reports the mouse's new firmware version.
    QCOMPARE(p.window().facts().mouse->firmwareVersion, p.mouse->firmwareVersion());
}

void ProgramTest::aMouseLeftInItsBootLoaderIsUpgradedOnYes() {
    // The mouse starts in its boot loader.
    Program p({}, true);
    TextDialogWindow& question = p.window().textDialog();
    QTRY_VERIFY_WITH_TIMEOUT(question.isVisible(), 5000);
    QCOMPARE(question.state().fields().message, p.texts.bootLoaderStr);
    // Return answers yes.
    QTest::keyClick(&question, Qt::Key_Return);

    UpgradeWindow& upgrade = p.program->upgradeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(upgrade.outcomeShown(), 30000);
    QCOMPARE(upgrade.text(), QStringLiteral("Upgrade finish."));
    QTest::mouseClick(&upgrade, Qt::LeftButton, {}, upgrade.okRect().center().toPoint());
    // Back from its boot loader, the mouse loads as usual.
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 10000);
    // The mouse has left its boot loader.
    QVERIFY(!p.mouse->presentsBootLoader());
}

void ProgramTest::aBootLoaderPluggedInIsOfferedToo() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    p.mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!p.window().facts().connected(), 2000);
    // Set while unplugged, so the plug-in that follows presents the boot loader.
    p.mouse->powerUpInBootLoader();
    p.mouse->plug();
    TextDialogWindow& question = p.window().textDialog();
    QTRY_VERIFY_WITH_TIMEOUT(question.isVisible(), 5000);
    QCOMPARE(question.state().fields().message, p.texts.bootLoaderStr);
    QTest::keyClick(&question, Qt::Key_Escape);  // No: the mouse stays as it is
    // After No and waitIdle, the mouse is still in its boot loader and no upgrade window shows.
    p.program->session().waitIdle();
    QVERIFY(p.mouse->presentsBootLoader());
    QVERIFY(!p.program->upgradeWindow().isVisible());
}

void ProgramTest::aMacroDroppedOnAButtonIsStoredAndAssigned() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    const auto file = macro::LibraryRoot(p.files->folder) / "Combo.mf";
    std::filesystem::create_directories(file.parent_path());
    // Key 4 down then up, with time value 0.
    QVERIFY(!macro::writeMacroFile(file, "Combo", macro::kMacroLoop,
                                   std::vector{macro::keyStep(true, 4), macro::keyStep(false, 4)},
                                   0));
    QMimeData mime;
    // The drag carries both the assignment and the macro file's path.
    mime.setData(kAssignmentMimeType, encodeAssignment({macro::kMacroLoop, 0, 0, 0}));
    mime.setData(kMacroFileMimeType, QByteArray::fromStdString(file.string()));
    const QPointF side1 =
        toQt(kHotSpots[static_cast<std::size_t>(hotSpotOfButton(kSide1))].spot).center();
    // Accepted during enter, then dropped on the side button's hot spot.
    QCOMPARE(dragOver(p.window(), side1, mime, true), DropState::Accept);

    // The macro went into the button's slot and the button runs it.
    QTRY_VERIFY(p.window().model().macroSlots[kSide1].used());
    // Waits until every write has finished before reading memory.
    p.program->session().waitIdle();
    const auto slot = p.window().model().macroSlots[kSide1];
    QCOMPARE(slot.name, std::string("Combo"));
    // Five bytes from the slot's entry are compared with the stored form of the two steps.
    QCOMPARE(peekBytes(*p.mouse, slot.entry, 5),
             (std::vector<std::uint8_t>{0x83, 0x04, 0x84, 0x04, 0x00}));
    // The button's four bytes in profile 0, read through the layout's addresses.
    const std::vector<std::uint8_t> button{
        p.mouse->peek(config::layout::buttonTypeAddress(0, kSide1)),
        p.mouse->peek(config::layout::buttonP1Address(0, kSide1)),
        p.mouse->peek(config::layout::buttonP2Address(0, kSide1)),
        p.mouse->peek(config::layout::buttonP3Address(0, kSide1))};
    QCOMPARE(button, (std::vector<std::uint8_t>{macro::kMacroLoop,
                                                static_cast<std::uint8_t>(slot.entry & 0xFF),
                                                static_cast<std::uint8_t>(slot.entry >> 8), 0}));

    // Functions the wheel cannot carry are refused on the scroll hot spots.
    QMimeData firekey;
    firekey.setData(kAssignmentMimeType, encodeAssignment({functions::type::kDpiFirekey, 0, 0, 0}));
    // Both wheel hot spots refuse the firekey; leave is sent, so nothing is dropped.
    for (const int scroll : {functions::kScrollUpButton, functions::kScrollDownButton}) {
        const QPointF at =
            toQt(kHotSpots[static_cast<std::size_t>(hotSpotOfButton(scroll))].spot).center();
        QCOMPARE(dragOver(p.window(), at, firekey, false), DropState::Refuse);
    }
}

void ProgramTest::storingIntoAUsedSlotAsksFirst() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    MacroEditorWindow& editor = p.program->macroEditor();

    // An empty slot asks nothing; an empty name is stored as "Macro name".
    editor.state().open(macroNamed("", {macro::keyStep(true, 4), macro::keyStep(false, 4)}));
    // Into an empty slot: no question is asked.
    editor.storeInSlot(kSide1);
    QVERIFY(!editor.dialog().isVisible());
    QTRY_COMPARE(p.window().model().macroSlots[kSide1].name, std::string("Macro name"));

    // A used one asks, and No leaves it as it was.
    editor.state().open(macroNamed("Other", {macro::waitStep(5)}));
    editor.storeInSlot(kSide1);
    QTRY_VERIFY(editor.dialog().isVisible());
    QCOMPARE(editor.dialog().state().fields().message,
             std::string("Overwrite macro 'Macro name' ?"));
    // Escape answers No; after waitIdle the slot keeps its name.
    QTest::keyClick(&editor.dialog(), Qt::Key_Escape);
    p.program->session().waitIdle();
    QCOMPARE(p.window().model().macroSlots[kSide1].name, std::string("Macro name"));

    // The same store again, this time answered yes with Return.
    editor.storeInSlot(kSide1);
    QTRY_VERIFY(editor.dialog().isVisible());
    QTest::keyClick(&editor.dialog(), Qt::Key_Return);
    QTRY_COMPARE(p.window().model().macroSlots[kSide1].name, std::string("Other"));
    // The store's answer reaches the editor after the model's refresh may have.
    QTRY_COMPARE(editor.state().macro().origin, MacroOrigin::MouseSlot);
}

void ProgramTest::theFunctionListsMenuKeepsAMouseMacroInTheLibrary() {
    Program p;
    QTRY_VERIFY_WITH_TIMEOUT(p.loaded(), 5000);
    const macro::MacroSteps steps{macro::keyStep(true, 4), macro::waitStep(30),
                                  macro::keyStep(false, 4)};
    // Stored into the side button's slot before the list is shown.
    p.program->macroEditor().state().open(macroNamed("Jump", steps));
    p.program->macroEditor().storeInSlot(kSide1);
    FunctionListWindow& list = p.program->functionList();
    list.show();
    // The row's index by exact text, or -1 when no row has it.
    const auto rowIndex = [&](const std::string& text) {
        const auto& rows = list.tree().rows();
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const TreeRow& row) { return row.text == text; });
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    };
    QTRY_VERIFY(rowIndex("Side1: Jump") >= 0);

    const QPoint at = list.tree().rowRect(rowIndex("Side1: Jump")).center().toPoint();
    // A context menu request at the row's centre, as a mouse click sends it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list.tree().mapToGlobal(at));
    QCoreApplication::sendEvent(&list.tree(), &click);
    QMenu* menu = nullptr;
    // The menu belongs to the macro editor, not to the list.
    QTRY_VERIFY((menu = p.program->macroEditor().findChild<QMenu*>()) != nullptr);
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    QCOMPARE(texts, (QStringList{"Add \"Jump\" to favorite...", "Click to change name", "Delete"}));

    // The first action adds the macro to the library. Its name question is answered with Return.
    menu->actions().front()->trigger();
    menu->close();
    MacroEditorWindow& editor = p.program->macroEditor();
    QTRY_VERIFY(editor.dialog().isVisible());
    QTest::keyClick(&editor.dialog(), Qt::Key_Return);
    // The library file is named after the macro, and it holds the same steps.
    const auto kept = macro::LibraryRoot(p.files->folder) / "Jump.mf";
    QTRY_VERIFY(std::filesystem::exists(kept));
    const auto file = macro::readMacroFile(kept);
    QVERIFY(std::holds_alternative<macro::MacroFile>(file));
    QVERIFY(std::get<macro::MacroFile>(file).steps == steps);
    // The function list shows the new PC macro too.
    QVERIFY(rowIndex("Jump") >= 0);
}

void ProgramTest::editorCommandsChangeTheSteps() {
    Program p;
    MacroEditorWindow& editor = p.program->macroEditor();
    editor.show();
    editor.state().open(macroNamed("Waits", {macro::waitStep(250), macro::waitStep(255)}));
    // One wheel notch up (120) over the given step's row.
    const auto wheelUp = [&](int row) {
        const QPointF at = editor.stepRect(row).center();
        QWheelEvent wheel(at, editor.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&editor, &wheel);
    };
    wheelUp(0);
    wheelUp(1);
    const auto& steps = editor.state().macro().steps;
    // Each notch adds one. 250 becomes 251 and keeps the short code; 255 becomes 256 and the step
    // switches to the long code.
    QCOMPARE(steps[0].code[0], macro::code::kWaitShort);
    QCOMPARE(waitValue(steps[0]), 251);
    QCOMPARE(steps[1].code[0], macro::code::kWaitLong);
    QCOMPARE(waitValue(steps[1]), 256);

    // Copied, so the undo check compares against these steps.
    const auto edited = editor.state().macro().steps;
    QTest::mouseClick(&editor, Qt::LeftButton, {},
                      editor.commandRect(MacroEditorWindow::Command::Clear).center().toPoint());
    // Size of the macro right after Clear.
    QCOMPARE(editor.state().byteSize(), 34u);
    // Ctrl+Z brings back the edited steps, and Ctrl+Shift+Z clears them again.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.state().macro().steps, edited);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.state().byteSize(), 34u);
}

void ProgramTest::aRecordingFromTheInputSourceBecomesSteps() {
    Program p;
    MacroEditorWindow& editor = p.program->macroEditor();
    editor.show();
    editor.run(MacroEditorWindow::Command::RecordIntervals);  // no waits: the test has no pauses
    editor.run(MacroEditorWindow::Command::Record);
    constexpr std::uint8_t kF10 = 0x44;
    constexpr std::uint8_t kA = 0x1E;
    // Five inputs come between the two F10 presses, and four steps are expected, the auto-repeat
    // adding none. After the last F10 the recorder is idle again.
    p.input.key(kF10, true);
    p.input.key(kF10, false);
    p.input.key(kA, true);
    p.input.key(kA, true);  // auto-repeat
    p.input.key(kA, false);
    p.input.buttons(platform::kRightButton, 0);
    p.input.buttons(0, platform::kRightButton);
    p.input.key(kF10, true);
    QTRY_COMPARE(editor.recorder().state(), macro::RecorderState::Idle);
    std::vector<std::uint8_t> codes;
    for (const auto& step : editor.state().macro().steps) codes.push_back(step.code[0]);
    QCOMPARE(codes, (std::vector<std::uint8_t>{0x83, 0x84, 0x22, 0x42}));
    // The first step holds 0x04, not the typed 0x1E: the recorder stores a converted key code.
    QCOMPARE(editor.state().macro().steps[0].code[1], 0x04);
}

}  // namespace tq58n::ui

// Runs every private slot of ProgramTest in the order declared. A slot ending in _data supplies
// the rows of its test.
QTEST_MAIN(tq58n::ui::ProgramTest)
#include "program_test.moc"
