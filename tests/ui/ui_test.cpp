// The windows with Qt on the offscreen platform: clicks at the main window's coordinates reach
// the right operation, the pictures of the pages match their references, the text dialog, the
// tray icon and the on-screen display.

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <thread>

#include "device/scheduler.h"
#include "functions/describe_assignment.h"
#include "functions/keyboard_layout.h"
#include "macro/macro_file.h"
#include "texts/language.h"
#include "ui/drag_format.h"
#include "ui/function_list_window.h"
#include "ui/macro_editor_window.h"
#include "ui/main_window.h"
#include "ui/main_window_accessible.h"
#include "ui/osd_window.h"
#include "ui/skin_painter.h"
#include "ui/state/controls.h"
#include "ui/tray_icon.h"
#include "ui/upgrade_window.h"

namespace tq58n::ui {
namespace {

// Every call the window makes, as one line each.
struct RecordingActions final : WindowActions {
    // The recorded calls in order. Tests compare the whole list, so any extra call fails. They
    // clear it after setup clicks so that only the click under test is left.
    QStringList calls;
    void add(const QString& call) { calls << call; }

    void clickProfile(int p) override { add(QStringLiteral("clickProfile %1").arg(p)); }
    // Booleans come out as 1 or 0 here, which is the form the expected strings in the click table
    // use, such as "setProfileEnabled 4 1".
    void setProfileEnabled(int p, bool on) override {
        add(QStringLiteral("setProfileEnabled %1 %2").arg(p).arg(on));
    }
    void clickDpiLevel(int l) override { add(QStringLiteral("clickDpiLevel %1").arg(l)); }
    void toggleDpiLevelMask(int l) override { add(QStringLiteral("toggleDpiLevelMask %1").arg(l)); }
    // The axis is written as the letter X or Y, so a drag on level 1's X slider reads "dragDpi 0 X
    // 200".
    void dragDpi(int l, config::Axis axis, int step) override {
        add(QStringLiteral("dragDpi %1 %2 %3")
                .arg(l)
                .arg(axis == config::Axis::X ? "X" : "Y")
                .arg(step));
    }
    void dragReportRate(int p) override { add(QStringLiteral("dragReportRate %1").arg(p)); }
    void dragLift(int d) override { add(QStringLiteral("dragLift %1").arg(d)); }
    void setAngleSnapping(bool on) override { add(QStringLiteral("setAngleSnapping %1").arg(on)); }
    void setXyIndependent(bool on) override { add(QStringLiteral("setXyIndependent %1").arg(on)); }
    // Only the assignment's type is kept, so a drop test checks profile, button and type but none
    // of the other three numbers.
    void applyAssignment(int p, int b, functions::ButtonAssignment a) override {
        add(QStringLiteral("applyAssignment %1 %2 %3").arg(p).arg(b).arg(a.type));
    }
    void backup() override { add(QStringLiteral("backup")); }
    void restore() override { add(QStringLiteral("restore")); }
    void reset() override { add(QStringLiteral("reset")); }
    void autoAdjustLift() override { add(QStringLiteral("autoAdjustLift")); }
    void manualAdjustLift() override { add(QStringLiteral("manualAdjustLift")); }
    void setOsd(bool on) override { add(QStringLiteral("setOsd %1").arg(on)); }
    void setDisableAcceleration(bool on) override {
        add(QStringLiteral("setDisableAcceleration %1").arg(on));
    }
    void setApplicationEnabled(int p, bool on) override {
        add(QStringLiteral("setApplicationEnabled %1 %2").arg(p).arg(on));
    }
    void chooseApplication(int p) override { add(QStringLiteral("chooseApplication %1").arg(p)); }
    void openButtonSettings(int p, int b) override {
        add(QStringLiteral("openButtonSettings %1 %2").arg(p).arg(b));
    }
    void setFunctionListShown(bool on) override {
        add(QStringLiteral("setFunctionListShown %1").arg(on));
    }
    void openMacroEditor() override { add(QStringLiteral("openMacroEditor")); }
    void hiddenToTray() override { add(QStringLiteral("hiddenToTray")); }
};

// Loads the shipped language tables for a numeric language id; the tests use 1033 and 1041, and
// name the 1041 rows and screenshots "ja".
texts::TextTables textsFor(int language) {
    texts::TextTables texts;
    texts::LoadLanguage(texts, language, TQ58N_DATA_DIR "/language.ini");
    return texts;
}

// A connected mouse with five profiles, two of them switched by applications, four DPI levels.
config::ConfigurationModel sampleModel(const texts::TextTables& texts) {
    config::ConfigurationModel model;
    model.profileCount = 5;
    model.dpiLevelCount = 4;
    model.currentProfile = 0;
    model.currentDpiLevel = 1;
    // Bits 0, 1 and 3 are set, so level index 2 has its bit clear; the "level 3 mark" row toggles
    // exactly that index.
    model.dpiLevelMask = 0b1011;
    // One X,Y pair per level. Level index 2 has unequal axes (64 by 48), the same values the
    // on-screen display frame uses later.
    model.dpi = {{{16, 16}, {32, 32}, {64, 48}, {120, 120}}};
    model.reportInterval = 1;
    model.liftOffDistance = 2;
    model.angleSnapping = true;
    model.soleLeftClickButton = 0;
    // One colour per profile, indexed by profile number in the loop below.
    const config::Colour colours[] = {{0, 1, 3}, {3, 0, 0}, {0, 3, 1}, {3, 2, 0}, {2, 0, 3}};
    // The same kButtonCount assignments go to every profile; the loop pairs each one with the text
    // DescribeAssignment makes in the chosen language.
    const functions::ButtonAssignment buttons[functions::kButtonCount] = {
        {4, 1, 0, 0},     {4, 2, 0, 0}, {4, 4, 0, 0}, {4, 16, 0, 0}, {4, 8, 0, 0},  {10, 0, 0, 255},
        {10, 10, 0, 255}, {1, 0, 0, 0}, {5, 1, 6, 0}, {12, 0, 0, 0}, {13, 0, 0, 0}, {1, 0, 0, 0},
        {1, 0, 0, 0},     {1, 0, 0, 0}, {4, 0, 1, 0}, {4, 0, 255, 0}};
    // Fills all five profiles first, then the lines below override names, applications and the
    // disabled flag for some of them.
    for (int p = 0; p < 5; ++p) {
        config::Profile& profile = model.profiles[static_cast<std::size_t>(p)];
        // Default names come from the language tables, so the Japanese harness shows Japanese
        // names for profiles 0, 3 and 4.
        profile.name = texts::defaultProfileName(texts, p);
        profile.colour = colours[p];
        for (int b = 0; b < functions::kButtonCount; ++b) {
            profile.buttons[static_cast<std::size_t>(b)] = {
                buttons[b], functions::DescribeAssignment(texts, buttons[b])};
        }
    }
    model.profiles[1].name = "Firefox";
    // Profile 1's application flag is true. A click on its switch asks for setApplicationEnabled 1
    // 0, the opposite value.
    model.profiles[1].application = {"Firefox", "/usr/bin/firefox", true};
    model.profiles[2].name = "Blender";
    // Profile 2 has an application with the flag false, so clicking its edit field asks
    // chooseApplication 2; profile 3 has none, so its switch asks chooseApplication 3.
    model.profiles[2].application = {"Blender", "/usr/bin/blender", false};
    // A disabled row's enable box asks to turn it on, giving "setProfileEnabled 4 1", while an
    // enabled row's box gives 0.
    model.profiles[4].disabled = true;
    return model;
}

// The main window on a model, shown on the offscreen screen.
struct Harness {
    // Members are built in declaration order: texts, skin, actions, scheduler and then window. The
    // window therefore receives references to members that already exist, and moving the window
    // field up would break this.
    explicit Harness(int language = 1033, bool connected = true)
        : texts(textsFor(language)), window(texts, skin, actions, scheduler) {
        // Without a connection, no model or mouse is ever set; the page pictures and the no-mouse
        // test rely on that empty state.
        if (connected) {
            window.setModel(sampleModel(texts), 1);
            window.setMouse(device::MouseIdentity{26, 2, 200});
        }
        window.setSettings(true, false);
        window.show();
        // A window that is never exposed only logs a warning here; the clicks and comparisons that
        // follow are what fail.
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("main window not exposed");
    }
    // The point is rounded to whole pixels and clicked with no keyboard modifiers.
    void click(QPointF at) { QTest::mouseClick(&window, Qt::LeftButton, {}, at.toPoint()); }
    // Uses the page number as the control index of its tab, so pages 0 to 2 must match the tab
    // controls' indices. A failing QCOMPARE returns only from this helper; the test is already
    // marked failed but keeps running.
    void goToPage(int page) {
        click(toQt(controlPlace(page).rect).center());
        QCOMPARE(window.state().page(), page);
    }

    texts::TextTables texts;
    Skin skin{Skin::pinnedFamilies()};
    RecordingActions actions;
    // Its timers fire only when a test calls advance, so countdowns and delays are stepped by hand
    // and never depend on wall time.
    device::ManualScheduler scheduler;
    MainWindow window;
};

// The mouse transfers of the macro windows, written down instead of done.
struct RecordingTransfers final : MacroTransfers {
    // Records the slot only and never calls the completion, so a store started by the editor never
    // finishes during a test.
    void storeMacro(int slot, EditorMacro, std::function<void(bool)>) override {
        calls << QStringLiteral("store %1").arg(slot);
    }
    // Answers synchronously, and only when slotMacro is set; otherwise the completion is never
    // called.
    void loadMacro(int slot,
                   std::function<void(std::optional<macro::UploadedMacro>)> done) override {
        calls << QStringLiteral("load %1").arg(slot);
        if (slotMacro) done(slotMacro);
    }
    void deleteMacro(int slot) override { calls << QStringLiteral("delete %1").arg(slot); }
    void renameMacro(int slot, std::string) override {
        calls << QStringLiteral("rename %1").arg(slot);
    }
    QStringList calls;
    std::optional<macro::UploadedMacro> slotMacro;  // what a load answers, if anything
};

// The function list and the macro editor over a small library and a mouse with one macro.
struct MacroHarness {
    // home is declared first, so the temporary folder exists before the catalogue is built over
    // its "library" and "Favorite" subfolders, alongside the shipped built-in file. The editor's
    // input opener always fails with "No input devices.", which the recording test expects to see.
    explicit MacroHarness(int language = 1033)
        : texts(textsFor(language)),
          catalogue(texts,
                    {TQ58N_DATA_DIR "/bulitin.ini", folder() / "library", folder() / "Favorite"}),
          list(texts, skin, catalogue),
          editor(texts, skin, catalogue, transfers, scheduler, [] {
              return platform::GlobalInputSourceResult{nullptr, "No input devices."};
          }) {
        // The saved times show in local time: pictures in UTC.
        qputenv("TZ", "UTC");
        tzset();
        // Writes one looping macro into a Favorite subfolder before the reload, so the catalogue
        // and the function list show a nested entry.
        const auto games = folder() / "Favorite" / "Games";
        std::filesystem::create_directories(games);
        (void)macro::writeMacroFile(games / "Combo.mf", "Combo", macro::kMacroLoop,
                                    std::vector{macro::keyStep(true, 4), macro::keyStep(false, 4)},
                                    1765000000);
        // Must follow the file write; the catalogue only sees files that exist when it reloads.
        catalogue.reload();
        config::ConfigurationModel model = sampleModel(texts);
        // Slot 4 becomes occupied as "Burst" while slot 3 stays empty. The store test relies on
        // this to get one silent store and one overwrite question.
        auto& burst = model.macroSlots[4];
        burst.name = "Burst";
        burst.start = 0x400;
        burst.entry = 0x421;
        burst.length = 12;
        burst.type = macro::kMacroFirekey;
        list.setModel(model);
        editor.setModel(model);
        // The open macro is named "Combo", and several tests check that the name is still "Combo"
        // to prove nothing else was opened.
        EditorMacro open;
        open.name = "Combo";
        open.steps = {macro::keyStep(true, 4),     macro::waitStep(120),
                      macro::keyStep(false, 4),    macro::moveStep(10, -4),
                      macro::buttonsStep(true, 2), macro::buttonsStep(false, 2)};
        editor.state().open(open);
        list.show();
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor)) qWarning("macro editor not exposed");
    }
    std::filesystem::path folder() const {
        return std::filesystem::path(home.path().toStdString());
    }

    // Declared before every user of folder() and therefore destroyed after them, so the windows
    // and catalogue never outlive the directory they read.
    QTemporaryDir home;
    texts::TextTables texts;
    Skin skin{Skin::pinnedFamilies()};
    RecordingTransfers transfers;
    device::ManualScheduler scheduler;
    MacroCatalogue catalogue;
    FunctionListWindow list;
    MacroEditorWindow editor;
};

QString actualDir() {
    // Falls back to the system temporary folder, and creates the folder on each call so that saves
    // into it can succeed.
    const QString dir = qEnvironmentVariable("TQ58N_UI_ACTUAL_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// The picture against its reference: each channel may differ by a little (anti-aliasing), and
// a few pixels may differ more. On failure the actual picture and a diff (differing pixels in
// red) are written; TQ58N_UPDATE_REFERENCES=1 writes new references instead.
bool matchesReference(const QImage& picture, const QString& name) {
    // The largest allowed difference in any one of red, green, blue or alpha before a pixel counts
    // as failing.
    constexpr int kChannelTolerance = 24;
    // The share of pixels that may fail: on a 100×100 picture, up to 20 failing pixels still pass.
    constexpr double kFailingShare = 0.002;
    const QString reference = QStringLiteral(TQ58N_UI_REFERENCE_DIR "/%1.png").arg(name);
    // Both images are brought to ARGB32 so that pixel() returns comparable values whatever format
    // grab produced.
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    // Update mode only saves and reports whether the save worked; no comparison is made.
    if (qEnvironmentVariableIntValue("TQ58N_UPDATE_REFERENCES") == 1) {
        return actual.save(reference);
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    // A missing reference loads as a null image and fails here, as does a size mismatch; the
    // all-black diff and the actual picture are still written below.
    bool same = !expected.isNull() && expected.size() == actual.size();
    QImage diff(actual.size(), QImage::Format_ARGB32);
    diff.fill(Qt::black);
    if (same) {
        qint64 failing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                const int worst =
                    std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
                if (worst > kChannelTolerance) {
                    ++failing;
                    diff.setPixel(x, y, qRgb(255, 0, 0));
                } else {
                    // Matching pixels are drawn as dimmed grey, a third of their brightness, so
                    // the red failing pixels stand out in the diff.
                    diff.setPixel(x, y, qRgb(qGray(a) / 3, qGray(a) / 3, qGray(a) / 3));
                }
            }
        }
        // Example: 30 failing pixels on a 100×100 picture exceed the 20 allowed, so the picture
        // fails.
        same = static_cast<double>(failing) <= kFailingShare * actual.width() * actual.height();
        if (!same) qWarning("%s: %lld pixels differ", qPrintable(name), failing);
    }
    // Reached on any failure, whether from a missing reference, a different size or too many
    // differing pixels.
    if (!same) {
        actual.save(actualDir() + QStringLiteral("/%1-actual.png").arg(name));
        diff.save(actualDir() + QStringLiteral("/%1-diff.png").arg(name));
        qWarning("%s: see %s", qPrintable(name), qPrintable(actualDir()));
    }
    return same;
}

QPointF centre(const Rect& r) {
    return toQt(r).center();
}

// The button dialog of the harness's window on the shipped keyboard and a small macro library,
// open for G2 (button 10) set to a DPI firekey, on one page with something chosen there.
ButtonDialogWindow& openButtonDialog(Harness& h, const QTemporaryDir& library, int page) {
    ButtonDialogWindow& d = h.window.buttonDialog();
    // Uses the shipped keyboard layout so the keyboard page is drawn from real key positions.
    d.setKeyboard(functions::LoadKeyboardLayout(TQ58N_DATA_DIR "/keyboard.ini", h.texts));
    // One step pressing key code 0x04, shared by both library macros.
    const macro::MacroSteps steps{{2, {macro::code::kKeyDown, 0x04}, 0}};
    // Two macros with the same type, steps and time, so the macro page lists a fixed pair in the
    // temporary library.
    for (const char* name : {"Burst fire", "Reload"}) {
        (void)macro::writeMacroFile(library.filePath(QString(name) + ".mf").toStdString(), name, 9,
                                    steps, 1'700'000'000);
    }
    d.setMacroLibrary(library.path().toStdString());
    // No completion is given, so ending this dialog reports nothing; the keyboard test opens it
    // again with a callback.
    d.openFor({.profile = 0, .button = 10, .assignment = {15, 8, 8, 0}, .macroName = {}}, nullptr);
    if (!QTest::qWaitForWindowExposed(&d)) qWarning("button dialog not exposed");
    const auto click = [&](QPointF at) { QTest::mouseClick(&d, Qt::LeftButton, {}, at.toPoint()); };
    // The tab's centre is clicked even for page 0, so every page is reached the same way.
    click(centre(buttonDialogTab(page)));
    // On the keyboard page, clicks each key whose modify value is 0x01 and the key named "A", so
    // the picture shows a chosen combination.
    if (page == 1) {
        const auto& keys = d.state().keyboard().keys;
        for (const auto& key : keys) {
            if (key.modify == 0x01 || key.name == "A") click(centre(keyRect(key)));
        }
    }
    // Selects the first macro in the list so the macro page is pictured with a choice.
    if (page == 3) d.macroList().setCurrentRow(0);
    // Parks the pointer at a fixed spot, so pictures do not depend on where the last click left
    // it.
    QTest::mouseMove(&d, QPoint(400, 12));
    return d;
}

}  // namespace

class UiTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so every queryAccessibleInterface on the main window goes through
    // the factory that exposes the drawn elements.
    void initTestCase() { QAccessible::installFactory(mainWindowAccessibleFactory); }
    void clicksAtTheWindowsCoordinatesAskForTheirOperation_data();
    void clicksAtTheWindowsCoordinatesAskForTheirOperation();
    void pressOnOneRowAndReleaseOnAnotherDoesNothing();
    void withoutAMouseOnlyTheWindowButtonsAndPcSettingsWork();
    void whileBusyTheDeviceAreasAreInert();
    void aDraggedSliderAsksForEachNewValue();
    void tabAndSpaceWorkTheDrawnElements();
    void aDroppedFunctionGoesToTheButtonUnderIt();
    void escapeHidesToTheTray();
    void restoreAsksWithTheSystemsYesAndNo();
    void theLiftOffTestCountsDownAndCancels();
    void eachPageLooksAsItsReference_data();
    void eachPageLooksAsItsReference();
    void theTrayOpensItsMenuAfterASingleClickOnly();
    void theOnScreenDisplayIsDrawnFromTheWorkersFrames();
    void assistiveTechnologySeesAndPressesTheDrawnElements();
    void theProgressBarFillsWithTheFraction();
    void theMacroWindowsMatchTheirReferences();
    void recordingWithoutInputSaysHowToGetIt();
    void storingIntoAnEmptySlotAsksNothing();
    void screenshots();
    void eachButtonDialogPageLooksAsItsReference_data();
    void eachButtonDialogPageLooksAsItsReference();
    void aBrokenKeyboardFileDrawsWhatItCan();
    void theUpgradeDialogLooksAsItsReference();
    void theEditorExportsImportsAndKeepsFavorites();
    void anUnreadableMacroFileCanOnlyBeDeleted();
    void importingAMacroFileTakesItOrSaysWhatIsWrong_data();
    void importingAMacroFileTakesItOrSaysWhatIsWrong();
    void aRecordedMacroGoesToTheLibraryAndOnTheButton();
    void recordSaysWhyWhenTheInputCannotBeRead();
    void theButtonDialogWorksByKeyboardAndAssistiveTechnology();
};

void UiTest::clicksAtTheWindowsCoordinatesAskForTheirOperation_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("call");
    // Profile rows start at y 129, 197, 266, 335, 405; the switches at 138, 206, 275, 344, 413.
    QTest::newRow("profile row 3") << 0 << QPointF(120, 283) << "clickProfile 2";
    // y 422 lies in row 5, which starts at 405, and profile 4 is disabled in the sample model, so
    // the box asks to enable it.
    QTest::newRow("enable box of row 5") << 0 << QPointF(25, 422) << "setProfileEnabled 4 1";
    QTest::newRow("enable box of row 2") << 0 << QPointF(25, 214) << "setProfileEnabled 1 0";
    QTest::newRow("switch with an application")
        << 0 << QPointF(205, 215) << "setApplicationEnabled 1 0";
    QTest::newRow("switch without an application")
        << 0 << QPointF(205, 353) << "chooseApplication 3";
    QTest::newRow("application edit") << 0 << QPointF(238, 284) << "chooseApplication 2";
    // Profile 0 is current, so the hot spot opens the settings of button index 1 for profile 0.
    QTest::newRow("right click hot spot") << 0 << QPointF(618, 180) << "openButtonSettings 0 1";
    QTest::newRow("G3's label") << 0 << QPointF(380, 450) << "openButtonSettings 0 8";
    QTest::newRow("function list") << 0 << QPointF(70, 486) << "setFunctionListShown 1";
    QTest::newRow("macro edit") << 0 << QPointF(200, 486) << "openMacroEditor";
    // Rows on the DPI page are numbered from 0 in the calls, so "level 2" asks for index 1.
    QTest::newRow("level 2 selection") << 1 << QPointF(88, 220) << "clickDpiLevel 1";
    QTest::newRow("level 3 mark") << 1 << QPointF(88, 343) << "toggleDpiLevelMask 2";
    QTest::newRow("X-Y independent") << 1 << QPointF(700, 69) << "setXyIndependent 1";
    QTest::newRow("angle snapping") << 2 << QPointF(100, 133) << "setAngleSnapping 0";
    QTest::newRow("on-screen display") << 2 << QPointF(100, 173) << "setOsd 0";
    QTest::newRow("acceleration") << 2 << QPointF(100, 213) << "setDisableAcceleration 1";
    QTest::newRow("backup") << 2 << QPointF(105, 477) << "backup";
    QTest::newRow("reset") << 2 << QPointF(389, 477) << "reset";
    QTest::newRow("auto lift") << 2 << QPointF(505, 382) << "autoAdjustLift";
    QTest::newRow("manual lift") << 2 << QPointF(605, 382) << "manualAdjustLift";
    QTest::newRow("report rate") << 2 << QPointF(439, 302) << "dragReportRate 7";
    // x 40 sits at the slider's low end and asks for 0, while the report-rate point asks for 7.
    QTest::newRow("lift-off") << 2 << QPointF(40, 382) << "dragLift 0";
}

// The calls are cleared after navigation, so only the single call from this click is compared, and
// it must be the only one.
void UiTest::clicksAtTheWindowsCoordinatesAskForTheirOperation() {
    QFETCH(int, page);
    QFETCH(QPointF, at);
    QFETCH(QString, call);
    Harness h;
    if (page != 0) h.goToPage(page);
    h.actions.calls.clear();
    h.click(at);
    QCOMPARE(h.actions.calls, QStringList{call});
}

void UiTest::pressOnOneRowAndReleaseOnAnotherDoesNothing() {
    Harness h;
    // Press and release land on different rows (y 214 and 283), so no profile is chosen.
    QTest::mousePress(&h.window, Qt::LeftButton, {}, QPoint(120, 214));
    QTest::mouseRelease(&h.window, Qt::LeftButton, {}, QPoint(120, 283));
    // The left click's hot spot is the profile's only left click: not clickable.
    h.click(QPointF(522, 180));
    // The current profile's row and the selected tab take no click.
    h.click(QPointF(120, 146));
    // The buttons tab is the selected one on page 0.
    h.click(centre(controlPlace(control::kButtonTab).rect));
    QCOMPARE(h.actions.calls, QStringList{});
    QCOMPARE(h.window.state().page(), 0);
}

// In this harness there is no model or mouse. The other tab and a profile row must do nothing,
// while the function list and hide still work.
void UiTest::withoutAMouseOnlyTheWindowButtonsAndPcSettingsWork() {
    Harness h(1033, false);
    h.click(centre(controlPlace(control::kOtherTab).rect));
    QCOMPARE(h.window.state().page(), 0);
    h.click(QPointF(120, 146));
    h.click(centre(controlPlace(control::kFunctionList).rect));
    QCOMPARE(h.actions.calls, QStringList{"setFunctionListShown 1"});
    // Hiding must both hide the window and report hiddenToTray as the last call.
    h.click(centre(controlPlace(control::kHide).rect));
    QVERIFY(!h.window.isVisible());
    QCOMPARE(h.actions.calls.last(), QStringLiteral("hiddenToTray"));
}

// The three points are a profile row, the right-click hot spot and an enable box, each of which
// asks for an operation when not busy.
void UiTest::whileBusyTheDeviceAreasAreInert() {
    Harness h;
    h.window.setBusy(true);
    h.click(QPointF(120, 283));
    h.click(QPointF(618, 180));
    h.click(QPointF(25, 214));
    QCOMPARE(h.actions.calls, QStringList{});
}

// Pressing at x 140 gives step 1 and moving to 660 gives 200. The move to 700 lies past the end
// and stays at 200, so it asks for nothing new.
void UiTest::aDraggedSliderAsksForEachNewValue() {
    Harness h;
    h.goToPage(1);
    h.actions.calls.clear();
    // Level 1's X slider: x 140 to 660 for steps 1 to 200, at y 112 to 132.
    QTest::mousePress(&h.window, Qt::LeftButton, {}, QPoint(140, 122));
    QTest::mouseMove(&h.window, QPoint(660, 122));
    QTest::mouseMove(&h.window, QPoint(700, 122));
    QTest::mouseRelease(&h.window, Qt::LeftButton, {}, QPoint(700, 122));
    QCOMPARE(h.actions.calls, (QStringList{"dragDpi 0 X 1", "dragDpi 0 X 200"}));
}

void UiTest::tabAndSpaceWorkTheDrawnElements() {
    Harness h;
    // The selected tab takes no focus: the first Tab reaches the DPI tab.
    QTest::keyClick(&h.window, Qt::Key_Tab);
    QCOMPARE(h.window.state().focused(), (Element{ElementKind::Control, control::kDpiTab}));
    QTest::keyClick(&h.window, Qt::Key_Space);
    QCOMPARE(h.window.state().page(), 1);
}

// The enter and drop events are both sent synchronously at the right-click hot spot, which is
// button index 1 of profile 0.
void UiTest::aDroppedFunctionGoesToTheButtonUnderIt() {
    Harness h;
    QMimeData mime;
    mime.setData(kAssignmentMimeType, encodeAssignment({12, 0, 0, 0}));
    const QPointF rightClick(618, 180);
    QDragEnterEvent enter(rightClick.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&h.window, &enter);
    // The enter event alone must mark the drop as accepted, before any drop is sent.
    QCOMPARE(h.window.state().dropState(), DropState::Accept);
    QDropEvent drop(rightClick, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&h.window, &drop);
    // Type 12 is the type encoded into the dragged data above.
    QCOMPARE(h.actions.calls, QStringList{"applyAssignment 0 1 12"});
}

void UiTest::escapeHidesToTheTray() {
    Harness h;
    QTest::keyClick(&h.window, Qt::Key_Escape);
    QVERIFY(!h.window.isVisible());
    QVERIFY(h.actions.calls.contains("hiddenToTray"));
}

// The dialog's texts come from the English tables; restore must not be asked for until OK is
// pressed.
void UiTest::restoreAsksWithTheSystemsYesAndNo() {
    Harness h;
    h.goToPage(2);
    h.actions.calls.clear();
    h.click(centre(controlPlace(control::kRestore).rect));
    TextDialogWindow& dialog = h.window.textDialog();
    QVERIFY(dialog.isVisible());
    const TextDialogFields& fields = dialog.state().fields();
    QCOMPARE(fields.caption, std::string("Restore"));
    QCOMPARE(fields.message, std::string("Current setting will be overwritten !! continue?"));
    QCOMPARE(fields.okCaption, std::string("Yes"));
    QCOMPARE(fields.cancelCaption, std::string("No"));
    QVERIFY(!h.actions.calls.contains("restore"));
    QTest::mouseClick(&dialog, Qt::LeftButton, {},
                      centre(dialogElementRect(DialogElement::Ok)).toPoint());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(h.actions.calls, QStringList{"restore"});
}

// The handler records what the Test button starts instead of talking to a device.
void UiTest::theLiftOffTestCountsDownAndCancels() {
    Harness h;
    TextDialogWindow& dialog = h.window.textDialog();
    std::optional<LiftTestStart> tried;
    dialog.setLiftTestHandler([&](const LiftTestStart& start) { tried = start; });
    std::optional<DialogResult> result;
    TextDialogFields fields;
    fields.mode = DialogMode::ManualLift;
    fields.caption = "Manual adjust";
    // Start value 8192; the StepUp click below should raise it to 8193, which the test then
    // receives.
    fields.text = "8192";
    dialog.openWith(fields, [&](DialogResult r, const TextDialogFields&) { result = r; });
    QCOMPARE(dialog.state().fields().okCaption, std::string("OK"));
    QTest::mouseClick(&dialog, Qt::LeftButton, {},
                      centre(dialogElementRect(DialogElement::StepUp)).toPoint());
    QTest::mouseClick(&dialog, Qt::LeftButton, {},
                      centre(dialogElementRect(DialogElement::Test)).toPoint());
    QVERIFY(tried.has_value());
    QCOMPARE(tried->value, 8193);
    // Starting the test shows a countdown in the caption, beginning at 10.
    QCOMPARE(dialog.state().fields().caption, std::string("Test (10)"));
    // 9000 scheduler units take the count from 10 to 1, so each count lasts 1000 units; 1000 more
    // ends it.
    h.scheduler.advance(9000);
    QCOMPARE(dialog.state().fields().caption, std::string("Test (1)"));
    h.scheduler.advance(1000);
    QCOMPARE(dialog.state().fields().caption, std::string("Test"));
    // The finished countdown closes the dialog with Cancel rather than OK.
    QCOMPARE(result, std::optional<DialogResult>(DialogResult::Cancel));
    QVERIFY(!dialog.isVisible());
}

// Each data tag is also the reference picture's file name.
void UiTest::eachPageLooksAsItsReference_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("connected");
    QTest::newRow("buttons") << 1033 << 0 << true;
    QTest::newRow("dpi") << 1033 << 1 << true;
    QTest::newRow("other") << 1033 << 2 << true;
    QTest::newRow("buttons-ja") << 1041 << 0 << true;
    QTest::newRow("no-mouse") << 1033 << 0 << false;
}

void UiTest::eachPageLooksAsItsReference() {
    QFETCH(int, language);
    QFETCH(int, page);
    QFETCH(bool, connected);
    Harness h(language, connected);
    if (page != 0) h.goToPage(page);
    // Parks the pointer on the title area so no hover highlight lands in the picture.
    QTest::mouseMove(&h.window, QPoint(450, 20));
    QVERIFY(
        matchesReference(h.window.grab().toImage(), QString::fromLatin1(QTest::currentDataTag())));
}

// Japanese tables, so the first menu item's text is checked against menuStr in that language.
void UiTest::theTrayOpensItsMenuAfterASingleClickOnly() {
    const texts::TextTables texts = textsFor(1041);
    const Skin skin(Skin::pinnedFamilies());
    device::ManualScheduler scheduler;
    int shown = 0;
    QList<TrayCommand> commands;
    TrayIcon tray(texts, skin, scheduler,
                  {[&] { ++shown; }, [&](TrayCommand command) { commands << command; }});
    // A trigger followed by a double click must show the window once and never open the menu.
    tray.activated(QSystemTrayIcon::Trigger);
    tray.activated(QSystemTrayIcon::DoubleClick);
    scheduler.advance(1000);
    QCOMPARE(shown, 1);
    QVERIFY(!tray.menu().isVisible());

    tray.activated(QSystemTrayIcon::Context);
    // The menu opens only after 10 scheduler units: not at 9, but at 10.
    scheduler.advance(9);
    QVERIFY(!tray.menu().isVisible());
    scheduler.advance(1);
    QVERIFY(tray.menu().isVisible());
    const QList<QAction*> items = tray.menu().actions();
    // Three items: a first entry with menuStr[0], a separator, and a last entry that asks for
    // Quit.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text().toStdString(), texts.menuStr[0]);
    QVERIFY(items[1]->isSeparator());
    items[2]->trigger();
    QCOMPARE(commands, QList<TrayCommand>{TrayCommand::Quit});
}

void UiTest::theOnScreenDisplayIsDrawnFromTheWorkersFrames() {
    const texts::TextTables texts = textsFor(1033);
    const Skin skin(Skin::pinnedFamilies());
    OsdWindow window(texts, skin);
    // The display must never take clicks, focus or activation from other windows.
    QVERIFY(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
    window.setProfiles(sampleModel(texts));
    OsdSurface surface(window);
    // Profile 1 at level index 2 with 64 by 48, matching that level's values in the sample model.
    app::DisplayFrame frame;
    frame.flags =
        app::display_flag::kProfile | app::display_flag::kLevel | app::display_flag::kScrollMode;
    frame.alpha = 255;
    frame.profile = 1;
    frame.level = 2;
    frame.x = 64;
    frame.y = 48;
    frame.stepCount = 200;
    // Rendering and showing happen on another thread. surface.visible() is true once the thread
    // has joined, but the window itself turns visible only as the event loop runs, hence
    // QTRY_VERIFY.
    std::thread worker([&] {
        surface.render(frame);
        surface.show();
    });
    worker.join();
    QVERIFY(surface.visible());
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.frame().x, 64);
    QCOMPARE(OsdWindow::dpiPanel(window.frame()).height(), 80.0);
    QVERIFY(matchesReference(window.grab().toImage(), QStringLiteral("osd")));
    // Hiding also shows up on the window only after events are processed, so it is waited for in
    // the same way.
    surface.hide();
    QTRY_VERIFY(!window.isVisible());
}

void UiTest::assistiveTechnologySeesAndPressesTheDrawnElements() {
    Harness h;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&h.window);
    QVERIFY(window != nullptr);
    QMap<QString, QAccessibleInterface*> byName;
    // Every child's index must be found again by indexOfChild. When names repeat, only the first
    // child with a name is kept.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        QCOMPARE(window->indexOfChild(child), i);
        if (!byName.contains(child->text(QAccessible::Name))) {
            byName.insert(child->text(QAccessible::Name), child);
        }
    }
    QAccessibleInterface* rightClick = byName.value(QStringLiteral("Right click"));
    QVERIFY(rightClick != nullptr);
    QCOMPARE(rightClick->role(), QAccessible::Button);
    QCOMPARE(rightClick->text(QAccessible::Value), QStringLiteral("Right click"));
    QAccessibleInterface* dpiTab = byName.value(QStringLiteral("DPI settings"));
    QVERIFY(dpiTab != nullptr);
    // The DPI tab is a page tab that is not checked while page 0 is shown.
    QCOMPARE(dpiTab->role(), QAccessible::PageTab);
    QVERIFY(!dpiTab->state().checked);
    QAccessibleInterface* blender = byName.value(QStringLiteral("Blender"));
    QVERIFY(blender != nullptr);
    QCOMPARE(blender->role(), QAccessible::RadioButton);
    // Pressing the Blender row through the action interface chooses profile 2, exactly as a click
    // on its row does.
    blender->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(h.actions.calls, QStringList{"clickProfile 2"});
    // Hit testing takes screen coordinates, so the window point is mapped to global first. The
    // result must be the same interface object found by name.
    QCOMPARE(window->childAt(h.window.mapToGlobal(QPoint(618, 180)).x(),
                             h.window.mapToGlobal(QPoint(618, 180)).y()),
             rightClick);
}

void UiTest::theProgressBarFillsWithTheFraction() {
    Harness h;
    const QColor accent = h.skin.palette().accent;
    // Samples one pixel of the progress bar's row, y 573, from a fresh grab each time.
    auto pixel = [&](int x) { return h.window.grab().toImage().pixelColor(x, 573); };
    QVERIFY(pixel(360) != accent);
    // Half filled: x 360 is painted in the accent colour, while x 540 is not.
    h.window.setProgress(0.5);
    QCOMPARE(pixel(360), accent);
    QVERIFY(pixel(540) != accent);
    // No value removes the bar's fill again.
    h.window.setProgress(std::nullopt);
    QVERIFY(pixel(360) != accent);
}

void UiTest::theMacroWindowsMatchTheirReferences() {
    MacroHarness h;
    QVERIFY(matchesReference(h.list.grab().toImage(), QStringLiteral("function-list")));
    QVERIFY(matchesReference(h.editor.grab().toImage(), QStringLiteral("macro-editor")));
}

void UiTest::recordingWithoutInputSaysHowToGetIt() {
    MacroHarness h;
    // The editor's input opener always fails in this harness, so Record ends in a message box.
    QTest::mouseClick(&h.editor, Qt::LeftButton, {},
                      h.editor.commandRect(MacroEditorWindow::Command::Record).center().toPoint());
    QMessageBox* box = nullptr;
    // The box appears only after events run, hence the retry loop.
    QTRY_VERIFY((box = h.editor.findChild<QMessageBox*>()) != nullptr);
    QCOMPARE(box->text(), QString::fromStdString(recordingUnavailable("No input devices.")));
    // A failed start leaves the recorder idle.
    QCOMPARE(h.editor.recorder().state(), macro::RecorderState::Idle);
}

void UiTest::theEditorExportsImportsAndKeepsFavorites() {
    MacroHarness h;
    const macro::MacroSteps steps = h.editor.state().macro().steps;
    const auto out = h.folder() / "out";
    std::filesystem::create_directories(out);
    QString suggested;
    // Typed without an extension. The export must still write "combo.mf", which readMacroFile
    // checks below.
    QString chosen = QString::fromStdString((out / "combo").string());  // typed without ".mf"
    h.editor.setFileChooser([&](bool save, const QString& name) {
        if (save) suggested = name;
        return chosen;
    });
    // Returns the text of the current message box and deletes the box, so the next lookup cannot
    // find an old one.
    const auto told = [&] {
        auto* box = h.editor.findChild<QMessageBox*>();
        const QString text = box != nullptr ? box->text() : QString();
        delete box;
        return text;
    };

    h.editor.run(MacroEditorWindow::Command::Export);
    // The suggested save name is built from the macro name with the "Combo_" prefix and the ".mf"
    // extension.
    QVERIFY2(suggested.startsWith("Combo_") && suggested.endsWith(".mf"), qPrintable(suggested));
    auto exported = macro::readMacroFile(out / "combo.mf");
    QVERIFY(std::holds_alternative<macro::MacroFile>(exported));
    QCOMPARE(std::get<macro::MacroFile>(exported).header.name, std::string("Combo"));
    QVERIFY(std::get<macro::MacroFile>(exported).steps == steps);

    // An imported macro is not in the library until it is saved there.
    h.editor.state().open(EditorMacro{});
    chosen += ".mf";
    h.editor.run(MacroEditorWindow::Command::Import);
    QVERIFY(h.editor.state().macro().steps == steps);
    QVERIFY(h.editor.state().changed());
    // Saving an imported macro writes it at the top of Favorite, not into the Games subfolder
    // where the first Combo lives.
    h.editor.run(MacroEditorWindow::Command::Save);
    QVERIFY(std::filesystem::exists(h.folder() / "Favorite" / "Combo.mf"));

    // A foreign file is refused and leaves the open macro alone.
    std::ofstream(out / "foreign.mf") << "this is not a macro file at all";
    chosen = QString::fromStdString((out / "foreign.mf").string());
    h.editor.run(MacroEditorWindow::Command::Import);
    // The refusal text comes from the English tables; the open macro keeps its name.
    QCOMPARE(told(), QStringLiteral("invalid format !!"));
    QCOMPARE(h.editor.state().macro().name, std::string("Combo"));

    // The mouse's macro is copied into the library under the confirmed name.
    h.transfers.slotMacro = macro::UploadedMacro{"Burst", macro::kMacroFirekey, steps};
    // Finds the tree row of mouse slot 4, which holds "Burst" in this harness.
    const auto slotRow = std::find_if(h.editor.tree().rows().begin(), h.editor.tree().rows().end(),
                                      [](const TreeRow& row) { return row.slot == 4; });
    QVERIFY(slotRow != h.editor.tree().rows().end());
    h.editor.addToFavorite(*slotRow);
    QTRY_VERIFY(h.editor.dialog().isVisible());
    // The name dialog is prefilled with the slot's name, and Return confirms it.
    QCOMPARE(h.editor.dialog().state().fields().text, std::string("Burst"));
    QTest::keyClick(&h.editor.dialog(), Qt::Key_Return);
    QTRY_VERIFY(std::filesystem::exists(h.folder() / "Favorite" / "Burst.mf"));
    auto kept = macro::readMacroFile(h.folder() / "Favorite" / "Burst.mf");
    // The library copy keeps the firekey type from the mouse.
    QCOMPARE(std::get<macro::MacroFile>(kept).header.type, std::uint32_t{macro::kMacroFirekey});
}

void UiTest::anUnreadableMacroFileCanOnlyBeDeleted() {
    MacroHarness h;
    // A file whose content is not a macro, made after the harness is built, so the catalogue must
    // be reloaded and the tree rebuilt before it shows.
    std::ofstream(h.folder() / "Favorite" / "broken.mf") << "MZ not a macro";
    h.catalogue.reload();
    h.editor.rebuild();
    const auto& rows = h.editor.tree().rows();
    const auto broken = std::find_if(rows.begin(), rows.end(),
                                     [](const TreeRow& row) { return row.text == "broken.mf"; });
    QVERIFY(broken != rows.end());
    QCOMPARE(broken->kind, TreeRowKind::UnreadableFile);
    // An unreadable file cannot be dragged onto a button.
    QVERIFY(!broken->dragItem);

    const TreeRow row = *broken;
    h.editor.openRow(row);
    QCOMPARE(h.editor.state().macro().name, std::string("Combo"));  // nothing opened
    h.editor.showTreeMenu(row, h.editor.mapToGlobal(QPoint(20, 20)));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = h.editor.findChild<QMenu*>()) != nullptr);
    // Its context menu offers exactly one entry, Delete, which asks for confirmation; Return
    // removes the file.
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->text(), QStringLiteral("Delete"));
    menu->actions().front()->trigger();
    // The menu is closed by hand, since triggering an action does not dismiss it here.
    menu->close();
    QTRY_VERIFY(h.editor.dialog().isVisible());
    QTest::keyClick(&h.editor.dialog(), Qt::Key_Return);
    QTRY_VERIFY(!std::filesystem::exists(h.folder() / "Favorite" / "broken.mf"));
}

void UiTest::storingIntoAnEmptySlotAsksNothing() {
    MacroHarness h;
    // Slot 3 is empty in this harness, so the store goes out at once with no question.
    h.editor.storeInSlot(3);
    QVERIFY(!h.editor.dialog().isVisible());
    QCOMPARE(h.transfers.calls, QStringList{"store 3"});
    // Slot 4 holds "Burst", so storing asks first; Escape declines, and the call list stays at the
    // single store for slot 3.
    h.editor.storeInSlot(4);
    QTRY_VERIFY(h.editor.dialog().isVisible());
    QCOMPARE(h.editor.dialog().state().fields().message, std::string("Overwrite macro 'Burst' ?"));
    QTest::keyClick(&h.editor.dialog(), Qt::Key_Escape);
    QCOMPARE(h.transfers.calls, QStringList{"store 3"});
}

// Not a check: with TQ58N_SCREENSHOTS_DIR set, writes the pictures of docs/screenshots.
void UiTest::screenshots() {
    const QString dir = qEnvironmentVariable("TQ58N_SCREENSHOTS_DIR");
    // Skips without the variable, so normal runs never write screenshots.
    if (dir.isEmpty()) QSKIP("TQ58N_SCREENSHOTS_DIR is not set");
    QDir().mkpath(dir);
    const char* pages[] = {"buttons", "dpi", "other"};
    for (const int language : {1033, 1041}) {
        Harness h(language);
        const QString suffix = QStringLiteral("%1@%2x.png")
                                   .arg(language == 1041 ? "ja" : "en")
                                   .arg(h.window.devicePixelRatio());
        for (int page = 0; page < 3; ++page) {
            if (page != 0) h.goToPage(page);
            // Page 0 is pictured with the pointer on the right-click hot spot, the other pages
            // with it on the title area.
            if (page == 0) QTest::mouseMove(&h.window, QPoint(618, 180));
            if (page != 0) QTest::mouseMove(&h.window, QPoint(450, 20));
            QVERIFY(h.window.grab().save(dir + "/" + pages[page] + "-" + suffix));
        }
        // The restore question opens on page 2, is saved, and then closed before the button dialog
        // pages.
        h.goToPage(2);
        h.click(centre(controlPlace(control::kRestore).rect));
        QVERIFY(h.window.textDialog().grab().save(dir + "/question-" + suffix));
        h.window.textDialog().closeRequest();
        const char* dialogPages[] = {"button-mouse", "button-keyboard", "button-advanced",
                                     "button-macro"};
        for (int page = 0; page < 4; ++page) {
            // A fresh library for each page, so the list always holds just the two macros
            // openButtonDialog writes.
            QTemporaryDir library;
            ButtonDialogWindow& d = openButtonDialog(h, library, page);
            QVERIFY(d.grab().save(dir + "/" + dialogPages[page] + "-" + suffix));
            d.closeRequest();
        }
        UpgradeWindow upgrade(h.texts, h.skin);
        upgrade.begin();
        // Set without a range, unlike the reference test, which calls setRange(100) first.
        upgrade.setProgress(40);
        QVERIFY(upgrade.grab().save(dir + "/upgrade-" + suffix));
        upgrade.closeRequest();
        // Built inside the language loop, with its own temporary folder each time.
        MacroHarness m(language);
        QVERIFY(m.list.grab().save(dir + "/function-list-" + suffix));
        QVERIFY(m.editor.grab().save(dir + "/macro-editor-" + suffix));
    }
}

void UiTest::eachButtonDialogPageLooksAsItsReference_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("page");
    QTest::newRow("button-dialog-mouse-en") << 1033 << 0;
    QTest::newRow("button-dialog-keyboard-en") << 1033 << 1;
    QTest::newRow("button-dialog-advanced-en") << 1033 << 2;
    QTest::newRow("button-dialog-macro-en") << 1033 << 3;
    QTest::newRow("button-dialog-keyboard-ja") << 1041 << 1;
}

void UiTest::eachButtonDialogPageLooksAsItsReference() {
    QFETCH(int, language);
    QFETCH(int, page);
    Harness h(language);
    QTemporaryDir library;
    ButtonDialogWindow& d = openButtonDialog(h, library, page);
    QVERIFY(matchesReference(d.grab().toImage(), QString::fromLatin1(QTest::currentDataTag())));
    // Closed at the end so the harness's window can be destroyed with its dialog.
    d.closeRequest();
}

// The layout below has text where numbers belong, negative and huge positions, escaped newlines in
// a name, large codes, and a section header cut off. The dialog must still draw every key it
// loaded and survive a click on each.
void UiTest::aBrokenKeyboardFileDrawsWhatItCan() {
    Harness h;
    QTemporaryDir dir;
    QFile file(dir.filePath("keyboard.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "[SET]\nscale=abc\nx=-5\n"
        "[KEY 1]\nname=Wide\nx=99999\ny=-3\nwidth=-40\nheight=zz\ncode=4\n"
        "[KEY 3]\nname=\\n\\n\nwidth=40\nheight=40\nhwcode=9999\nmodify=255\n"
        "[KEY 9]\nchwcode=65535\nwidth=10\nheight=10\n"
        "[KEY 12\nname=cut");
    file.close();
    ButtonDialogWindow& d = h.window.buttonDialog();
    d.setKeyboard(
        functions::LoadKeyboardLayout(dir.filePath("keyboard.ini").toStdString(), h.texts));
    // Opened without a callback on the keyboard page, the only page that draws the loaded layout.
    d.openFor({.profile = 0, .button = 3, .assignment = {4, 2, 0, 0}, .macroName = {}}, nullptr);
    QTest::mouseClick(&d, Qt::LeftButton, {}, centre(buttonDialogTab(1)).toPoint());
    QVERIFY(!d.grab().isNull());
    for (const auto& key : d.state().keyboard().keys) {
        // Each key is clicked and drawn again, so every key loaded from the bad file is both
        // selected and painted.
        QTest::mouseClick(&d, Qt::LeftButton, {}, centre(keyRect(key)).toPoint());
        (void)d.grab();
    }
    QVERIFY(d.isVisible());
    d.closeRequest();
}

void UiTest::theUpgradeDialogLooksAsItsReference() {
    const texts::TextTables texts = textsFor(1033);
    const Skin skin(Skin::pinnedFamilies());
    UpgradeWindow upgrade(texts, skin);
    upgrade.begin();
    // The range is set to 100, so progress 40 draws the bar at 40 of 100.
    upgrade.setRange(100);
    upgrade.setProgress(40);
    QVERIFY(matchesReference(upgrade.grab().toImage(), QStringLiteral("upgrade-running-en")));
    // Shared with the dialog, which ends the wait when OK is clicked.
    auto wait = std::make_shared<app::DialogWait>();
    upgrade.showOutcome("Upgrade finish.", wait);
    upgrade.setProgress(100);
    QVERIFY(matchesReference(upgrade.grab().toImage(), QStringLiteral("upgrade-finished-en")));
    // OK ends the dialog and the device thread's wait.
    QTest::mouseClick(&upgrade, Qt::LeftButton, {}, upgrade.okRect().center().toPoint());
    QVERIFY(!upgrade.isVisible());
    // After OK, wait returns 1 at once; the callback passed to it is not needed here.
    QCOMPARE(wait->wait([](int) {}), std::optional<int>(1));
}

void UiTest::importingAMacroFileTakesItOrSaysWhatIsWrong_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("message");     // empty: the macro is taken
    const texts::TextTables texts = textsFor(1033);
    const auto text = [&](macro::MacroFileError error) {
        return qs(macro::macroFileErrorText(texts, error));
    };
    // An empty content means no file is written at all, so the chooser points at a path that does
    // not exist.
    QTest::newRow("missing") << QByteArray() << text(macro::MacroFileError::Unreadable);
    QTest::newRow("another format")
        << QByteArray("_@_XX9.9_ not a macro at all") << text(macro::MacroFileError::InvalidFormat);
    // "cut" and "write" are markers: the test writes a real macro file, and for "cut" it drops the
    // last byte so the file reads as damaged.
    QTest::newRow("cut short") << QByteArray("cut") << text(macro::MacroFileError::Damaged);
    QTest::newRow("a macro file") << QByteArray("write") << QString();
}

void UiTest::importingAMacroFileTakesItOrSaysWhatIsWrong() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Harness h;
    QTemporaryDir library;
    QTemporaryDir outside;
    ButtonDialogWindow& d = openButtonDialog(h, library, 3);
    const QString path = outside.filePath("picked.mf");
    // Writes a one-step macro named "Picked" of type 10; a false result from writeMacroFile means
    // the write worked.
    if (content == "write" || content == "cut") {
        const macro::MacroSteps steps{{2, {macro::code::kKeyDown, 0x05}, 0}};
        QVERIFY(!macro::writeMacroFile(path.toStdString(), "Picked", 10, steps, 1'700'000'000));
        if (content == "cut") QVERIFY(QFile::resize(path, QFileInfo(path).size() - 1));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QStringList told;
    d.setNotice([&](const QString& text) { told << text; });
    // The chooser answers only open requests, with the picked path; save requests get an empty
    // string.
    d.setFileChooser([&](bool save, const QString&) { return save ? QString() : path; });
    // Kept so a refused import can be shown to leave the dialog's file unchanged.
    const std::string before = d.state().macroFile();
    QTest::mouseClick(&d, Qt::LeftButton, {},
                      centre(buttonDialogPart(ButtonDialogPart::Import)).toPoint());
    // On success nothing is told, and the file, name and type all come from the picked file. On
    // failure exactly one notice with the expected text appears.
    if (message.isEmpty()) {
        QCOMPARE(told, QStringList());
        QCOMPARE(d.state().macroFile(), path.toStdString());
        QCOMPARE(d.state().macroName(), std::string("Picked"));
        QCOMPARE(d.state().assignment().type, 10);
    } else {
        QCOMPARE(told, QStringList{message});
        QCOMPARE(d.state().macroFile(), before);
    }
    d.closeRequest();
}

namespace {

// Global input that the test hands to the recording itself.
struct FedInput final : platform::GlobalInputSource {
    // It offers no descriptor and no input, so the recording gets only the keys the test passes to
    // feed.
    int fd() const override { return -1; }
    std::vector<platform::GlobalInput> takeInput() override { return {}; }
    std::optional<platform::DesktopPoint> cursorPosition() override { return std::nullopt; }
};

// Builds a plain key event in which the scan code equals the make code, with no extension and no
// auto-repeat.
platform::KeyInput key(std::uint8_t makeCode, bool pressed) {
    return {.makeCode = makeCode,
            .extended = false,
            .scanCode = makeCode,
            .windowsVirtualKey = 0,
            .pressed = pressed,
            .autoRepeat = false};
}

}  // namespace

void UiTest::aRecordedMacroGoesToTheLibraryAndOnTheButton() {
    Harness h;
    QTemporaryDir library;
    ButtonDialogWindow& d = openButtonDialog(h, library, 3);  // "Burst fire", loop mode
    // Replaces the real input with FedInput, so Record starts at once without any devices.
    d.setInputOpener([] {
        return platform::GlobalInputSourceResult{std::make_unique<FedInput>(), {}};
    });
    const QPoint record = centre(buttonDialogPart(ButtonDialogPart::Record)).toPoint();
    QTest::mouseClick(&d, Qt::LeftButton, {}, record);
    QVERIFY(d.recording() != nullptr && d.recording()->active());
    // The record message names F10, the key that ends recording.
    QVERIFY(d.recordMessage().contains("F10"));

    constexpr std::uint8_t kF10 = 68;
    constexpr std::uint8_t kA = 30;
    // Order matters: an F10 release, then A pressed and released, then F10 pressed. The first
    // release is not recorded, and the final press stops recording.
    for (const platform::KeyInput& input :
         {key(kF10, false), key(kA, true), key(kA, false), key(kF10, true)}) {
        d.recording()->feed(input);
    }
    QVERIFY(!d.recording()->active());
    const std::string file = d.state().macroFile();
    // A recorded macro is saved into the library under a name beginning with "macro_", and the
    // button gets type 9.
    QVERIFY(QString::fromStdString(file).startsWith(library.path() + "/macro_"));
    QCOMPARE(d.state().assignment().type, 9);
    const auto read = macro::readMacroFile(file);
    QVERIFY(std::holds_alternative<macro::MacroFile>(read));
    // Wait steps are skipped; only key downs and ups are collected, as pairs of code and usage.
    // The key fed as kA must appear as usage 4.
    std::vector<std::pair<int, int>> keys;  // code, usage
    for (const auto& step : std::get<macro::MacroFile>(read).steps) {
        if (step.code[0] == macro::code::kKeyDown || step.code[0] == macro::code::kKeyUp) {
            keys.emplace_back(step.code[0], step.code[1]);
        }
    }
    QCOMPARE(keys, (std::vector<std::pair<int, int>>{{macro::code::kKeyDown, 4},
                                                     {macro::code::kKeyUp, 4}}));
    // The new macro is in the list, chosen.
    QVERIFY(d.macroList().currentItem() != nullptr);
    // The list's chosen entry must end with the new macro's name.
    QVERIFY(d.macroList().currentItem()->text().endsWith(
        QString::fromStdString(d.state().macroName())));
    d.closeRequest();
}

void UiTest::recordSaysWhyWhenTheInputCannotBeRead() {
    Harness h;
    QTemporaryDir library;
    ButtonDialogWindow& d = openButtonDialog(h, library, 3);
    const QString why = QStringLiteral("Cannot read the keyboards and mice under /dev/input.");
    // The opener fails with a reason, and the dialog must pass that reason on through
    // recordingUnavailable.
    d.setInputOpener([&] { return platform::GlobalInputSourceResult{nullptr, why.toStdString()}; });
    QStringList told;
    d.setNotice([&](const QString& text) { told << text; });
    QTest::mouseClick(&d, Qt::LeftButton, {},
                      centre(buttonDialogPart(ButtonDialogPart::Record)).toPoint());
    QCOMPARE(told, QStringList{QString::fromStdString(recordingUnavailable(why.toStdString()))});
    // The notice built from that reason mentions the input group.
    QVERIFY(told.front().contains(QStringLiteral("input group")));
    // No recording object is made, and the dialog stays open.
    QVERIFY(d.recording() == nullptr);
    QVERIFY(d.isVisible());
    d.closeRequest();
}

void UiTest::theButtonDialogWorksByKeyboardAndAssistiveTechnology() {
    Harness h;
    QTemporaryDir library;
    ButtonDialogWindow& d = openButtonDialog(h, library, 0);
    std::optional<ButtonDialogResult> result;
    // Opening again replaces the first opening with button 3 and a completion that stores the
    // result.
    d.openFor({.profile = 0, .button = 3, .assignment = {4, 16, 0, 0}, .macroName = {}},
              [&](const ButtonDialogResult& r) { result = r; });
    d.activateWindow();
    d.setFocus();

    // Assistive technology sees the drawn parts by name and presses them.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&d);
    QVERIFY(dialog != nullptr);
    QAccessibleInterface* rightClick = nullptr;
    QStringList names;
    // Collects every child's name so that a failure lists what was actually exposed.
    for (int i = 0; i < dialog->childCount(); ++i) {
        QAccessibleInterface* child = dialog->child(i);
        names << child->text(QAccessible::Name);
        if (child->text(QAccessible::Name) == "Right click") rightClick = child;
    }
    QVERIFY2(names.contains("Keyboard") && names.contains("OK"), qPrintable(names.join(", ")));
    QVERIFY(rightClick != nullptr);
    QCOMPARE(rightClick->role(), QAccessible::Button);
    // Pressing "Right click" through assistive technology checks it and sets the assignment to {4,
    // 2, 0, 0}.
    rightClick->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(rightClick->state().checked);
    QCOMPARE(d.state().assignment(), (functions::ButtonAssignment{4, 2, 0, 0}));

    // The keyboard: Shift+Tab from the start reaches Cancel, once more OK; Space presses it.
    QTest::keyClick(&d, Qt::Key_Backtab);
    QTest::keyClick(&d, Qt::Key_Backtab);
    QCOMPARE(d.state().focused().part, ButtonDialogPart::Ok);
    // Space on the focused OK ends the dialog with OK and passes the chosen assignment to the
    // completion.
    QTest::keyClick(&d, Qt::Key_Space);
    QVERIFY(result.has_value());
    QCOMPARE(result->end, ButtonDialogEnd::Ok);
    QCOMPARE(result->assignment, (functions::ButtonAssignment{4, 2, 0, 0}));
    QVERIFY(!d.isVisible());
}

}  // namespace tq58n::ui

// QTEST_MAIN supplies main and the application object. UiTest is declared in this .cpp, so the moc
// output included below must be compiled with it.
QTEST_MAIN(tq58n::ui::UiTest)
#include "ui_test.moc"
