// tq58n: the tray application. Shows the main window (only the tray icon when started with
// "/hide" or "--hide"), the tray icon with its menu, and keeps the on-screen display ready.
// The mouse session is wired to the windows' actions here; until then the window shows
// "No device !!".

#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <thread>

#include "app/display_worker.h"
#include "app/folders.h"
#include "app/quit_flag.h"
#include "device/sleeper.h"
#include "texts/language.h"
#include "ui/main_window.h"
#include "ui/main_window_accessible.h"
#include "ui/osd_window.h"
#include "ui/qt_scheduler.h"
#include "ui/tray_icon.h"

namespace {

struct Arguments {
    bool hidden = false;
    int language = 1033;
};

Arguments parse(const QStringList& arguments) {
    Arguments parsed;
    for (const QString& argument : arguments) {
        const QString lower = argument.toLower();
        if (lower == QLatin1String("/hide") || lower == QLatin1String("--hide")) {
            parsed.hidden = true;
        }
        for (const QLatin1String prefix : {QLatin1String("/langid="), QLatin1String("--langid=")}) {
            if (lower.startsWith(prefix)) parsed.language = lower.mid(prefix.size()).toInt();
        }
    }
    return parsed;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tq58n;
    // The on-screen display and the foreground-window watch need X11: under Wayland the program
    // runs on Xwayland when it is there, unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tq58n"));
    QApplication::setDesktopFileName(QStringLiteral("tq58n"));
    QApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(ui::mainWindowAccessibleFactory);
    const Arguments arguments = parse(QApplication::arguments());

    const std::filesystem::path program = app::programFolder(
        QApplication::applicationFilePath().toStdString(), TQ58N_SOURCE_DATA_DIR);
    texts::TextTables texts;
    texts::LoadLanguage(texts, arguments.language, program / "language.ini");
    // Qt's own texts (the dialogs' OK, Cancel, Yes and No) in the same language, when the
    // system has Qt's translations.
    QTranslator qtTexts;
    if (arguments.language == 1041 &&
        qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    const ui::Skin skin(ui::Skin::systemFamilies());
    ui::QtScheduler scheduler;
    app::QuitFlag quit;
    ui::WindowLifecycle lifecycle(arguments.hidden, quit);
    ui::WindowActions actions;
    ui::MainWindow window(texts, skin, actions, scheduler);
    window.setLifecycle(&lifecycle);
    ui::OsdWindow display(texts, skin);
    // The display's state is fed by the mouse's status reports (the session's); its worker
    // fades the panel in and out until quitting.
    app::DisplayState displayState;
    ui::OsdSurface displaySurface(display);
    device::SystemSleeper sleeper;
    app::DisplayWorker displayWorker(displayState, displaySurface, sleeper, quit);
    std::thread displayThread([&] { displayWorker.run(); });

    ui::TrayIcon tray(texts, skin, scheduler,
                      {[&] { window.bringToFront(); },
                       [&](ui::TrayCommand command) {
                           switch (lifecycle.trayCommand(command)) {
                               case ui::WindowAction::BringToFront:
                                   window.bringToFront();
                                   break;
                               case ui::WindowAction::CloseAndEnd:
                                   window.textDialog().closeRequest();
                                   QApplication::quit();
                                   break;
                               default:
                                   break;
                           }
                       }});
    tray.show();
    if (lifecycle.showAtStart()) {
        window.show();
        if (lifecycle.windowShown() == ui::WindowAction::BringToFront) window.bringToFront();
    }
    const int status = QApplication::exec();
    quit.set();
    displayThread.join();
    return status;
}
