// tq58n: the tray application. One start becomes the running instance, or asks the running
// instance to come to the front ("--hide": to stay as it is) or to quit ("--close") and ends.
// "--virtual-mouse[=STATE]" runs the whole program on the virtual mouse (STATE shared with
// tq58nctl); without it the program uses the machine's mouse.

#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <charconv>
#include <iostream>

#include "app/folders.h"
#include "app/start_up.h"
#include "app/user_settings.h"
#include "app/xdg_folders.h"
#include "backends/mouse_backend.h"
#include "build_config.h"
#include "device/sleeper.h"
#include "device/timer_thread_scheduler.h"
#include "platform/acceleration_control.h"
#include "platform/foreground_source.h"
#include "platform/global_input_source.h"
#include "platform/input_injector.h"
#include "platform/instance_channel.h"
#include "texts/language.h"
#include "ui/first_paint_report.h"
#include "ui/main_window_accessible.h"
#include "ui/tray_program.h"

namespace {

void tell(const std::string& sentence) {
    std::cerr << "tq58n: " << sentence << '\n' << std::flush;
}

// "--virtual-mouse" or "--virtual-mouse=STATE"; the other arguments are start-up's.
std::optional<tq58n::backends::BackendChoice> virtualMouseChoice(
    const std::vector<std::string>& arguments) {
    const std::string option = "--virtual-mouse";
    for (const std::string& argument : arguments) {
        tq58n::backends::BackendChoice choice;
        choice.virtualMouse = true;
        if (argument == option) return choice;
        if (argument.starts_with(option + "=")) {
            choice.statePath = argument.substr(option.size() + 1);
            return choice;
        }
    }
    return std::nullopt;
}

// "--virtual-transfer-us=US" and "--virtual-busy-us=US": the virtual mouse's timing on the wire,
// as tq58nctl takes it (the benchmarks model a full-speed mouse). Nothing when a value is not a
// number of microseconds up to a second.
std::optional<tq58n::emulator::WireTiming> wireTimingOption(
    const std::vector<std::string>& arguments) {
    tq58n::emulator::WireTiming timing;
    const std::pair<std::string, std::chrono::microseconds*> options[] = {
        {"--virtual-transfer-us=", &timing.transfer}, {"--virtual-busy-us=", &timing.busy}};
    for (const std::string& argument : arguments) {
        for (const auto& [prefix, value] : options) {
            if (!argument.starts_with(prefix)) continue;
            const std::string_view text = std::string_view(argument).substr(prefix.size());
            long long us = -1;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), us);
            if (error != std::errc() || end != text.data() + text.size() || us < 0 ||
                us > 1'000'000) {
                return std::nullopt;
            }
            *value = std::chrono::microseconds(us);
        }
    }
    return timing;
}

constexpr const char* kUsage =
    "Usage: tq58n [--hide] [--close] [--langid=ID] [--virtual-mouse[=STATE]]\n"
    "             [--virtual-transfer-us=US] [--virtual-busy-us=US]\n"
    "The KALDOR TQ-58N configuration utility: a tray application with the mouse's settings.\n"
    "\n"
    "Options:\n"
    "  --hide                  start with only the tray icon (the window shows anyway when the\n"
    "                          desktop has no tray); a running instance is left as it is\n"
    "  --close                 end the running instance\n"
    "  --langid=ID             use and remember language ID (1033 English, 1041 Japanese)\n"
    "  --virtual-mouse[=STATE] use the virtual mouse instead of the machine's; STATE is its\n"
    "                          state file, shared with tq58nctl\n"
    "  --virtual-transfer-us=US\n"
    "                          virtual mouse: microseconds each feature report takes on the\n"
    "                          wire (default 0)\n"
    "  --virtual-busy-us=US    virtual mouse: microseconds it stays busy after a request\n"
    "                          (default 0)\n"
    "  -h, --help              print this help and exit\n"
    "  --version               print the version and exit\n"
    "\n"
    "The Windows forms /hide, /close and /langid=ID are accepted too.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace tq58n;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "--version") {
            std::cout << "tq58n " << build::kVersion << '\n';
            return 0;
        }
    }
    // The on-screen display and the foreground-window watch need X11: under Wayland the program
    // runs on Xwayland when it is there, unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto wireTiming = wireTimingOption(arguments);
    if (!wireTiming) {
        tell("--virtual-transfer-us= and --virtual-busy-us= take microseconds from 0 to 1000000.");
        return 2;
    }
    const app::UserSettings settingsFiles;
    app::createDataFolders(settingsFiles.folder);

    auto channel = platform::makeSystemInstanceChannel(
        platform::instanceFolder(app::runtimeFolder(app::processEnvironment())));
    if (!channel.channel) {
        tell(channel.error);
        return 1;
    }
    const app::StartDecision start =
        app::decideStart(arguments, settingsFiles.file, *channel.channel);
    if (!start.settingsError.empty()) tell(start.settingsError);
    if (start.outcome != app::StartOutcome::Running) return 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tq58n"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.kaldor.tq58n"));
    QApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(ui::mainWindowAccessibleFactory);

    const std::filesystem::path program = app::programFolder(
        QApplication::applicationFilePath().toStdString(), TQ58N_SOURCE_DATA_DIR);
    texts::TextTables texts;
    texts::LoadLanguage(texts, start.languageId, program / "language.ini");
    // Qt's own texts (the dialogs' OK, Cancel, Yes and No) in the same language, when the
    // system has Qt's translations.
    QTranslator qtTexts;
    if (start.languageId == 1041 &&
        qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    // The exchanges' pauses and the virtual mouse's transfer times share one timeline.
    device::SystemSleeper sleeper;
    std::string error;
    auto choice = virtualMouseChoice(arguments).value_or(backends::BackendChoice{});
    choice.wireTiming = *wireTiming;
    choice.wire = &sleeper;
    auto mouse = backends::MouseBackend::open(choice, tell, error);
    if (!mouse) {
        tell(error);
        return 1;
    }
    auto hotplug = mouse->makeHotplugSource(error);
    if (!error.empty()) tell(error + " Plugging the mouse in or out is not noticed.");
    auto foreground = platform::makeSystemForegroundSource();
    auto injector = platform::makeSystemInputInjector();
    if (!injector.injector) tell(injector.error);
    auto acceleration = platform::makeSystemAccelerationControl();

    device::TimerThreadScheduler sessionClock;
    int status = 0;
    {
        ui::TrayProgram tray({
            .backend = mouse->backend(),
            .sessionClock = sessionClock,
            .sleeper = sleeper,
            .texts = texts,
            .settingsFiles = settingsFiles,
            .settings = settingsFiles.load(texts),
            .makerVendorId = build::kMakerVendorId,
            .lockWait = backends::lockWaitFor("the mouse", tell),
            .hiddenStart = start.hiddenStart,
            .hotplug = hotplug.get(),
            .channel = channel.channel.get(),
            .foreground = foreground.get(),
            .injector = injector.injector.get(),
            .acceleration = acceleration.get(),
            // Without read access to /dev/input, Record says how to get it.
            .inputOpener = platform::makeSystemGlobalInputSource,
            .virtualMouse = mouse->isVirtual(),
            .focusService = true,
            .programFolder = program,
        });
        if (const char* file = std::getenv("TQ58N_REPORT_FIRST_PAINT"); file && *file) {
            ui::reportFirstPaint(tray.window(), file);
        }
        tray.start();
        status = QApplication::exec();
    }
    // The virtual mouse keeps what the program did to it.
    if (const std::string saveError = mouse->save(); !saveError.empty()) {
        tell(saveError);
        return 1;
    }
    return status;
}
