/*
 * Decides where the program learns the foreground program from, and passes each focus change on to
 * the handlers. start registers the object and the bus name, watches who owns GNOME Shell's and
 * KWin's names, listens for the extension's state signal, and then calls chooseSource; each of
 * these events calls chooseSource again. chooseSource uses X11 outside Wayland, and otherwise
 * tries Sway's socket, then GNOME Shell with its extension, then KWin with a loaded script, before
 * falling back to X11 or Unavailable. D-Bus reports must pass WindowFocus's sender check, while
 * Sway's reports come in directly; both go through report. setSource calls sourceChanged only when
 * the source really changes.
 */
#include "ui/focus_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVariantMap>
#include <array>

#include "app/foreground_program.h"
#include "app/xdg_folders.h"
#include "platform/instance_channel.h"
#include "platform/process_facts.h"

namespace tq58n::ui {

namespace {

const QString kGnomeShell = QStringLiteral("org.gnome.Shell");
const QString kKwin = QStringLiteral("org.kde.KWin");
const QString kKwinScriptName = QStringLiteral("tq58n-focus");
// gnomeExtensionEnabled reads the extension info's "state" value as a double and compares it with
// this.
constexpr int kGnomeExtensionEnabled = 1;

// Plasma 6 names the signal windowActivated, Plasma 5 clientActivated. KWin's callDBus sends the
// pid as a 32-bit int.
const char* const kKwinScriptText =
    R"(// Tells the KALDOR TQ-58N utility which program has the focus.
function report(window) {
    if (!window) return;
    callDBus("io.github.tq58n.Focus", "/io/github/tq58n/Focus", "io.github.tq58n.Focus",
             "WindowFocus", window.pid, String(window.resourceClass), String(window.caption));
}
if (workspace.windowActivated) workspace.windowActivated.connect(report);
else workspace.clientActivated.connect(report);
)";

// Either sign is enough: WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE is "wayland".
bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// Returns an empty string when the name has no owner or the call fails; callers take empty to mean
// the compositor is not running.
QString ownerOf(const QString& name) {
    const QDBusReply<QString> owner = QDBusConnection::sessionBus().interface()->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

}  // namespace

const char* focusSourceName(FocusSource source) {
    switch (source) {
        case FocusSource::X11:
            return "X11";
        case FocusSource::Gnome:
            return "GNOME";
        case FocusSource::Kde:
            return "KDE";
        case FocusSource::Sway:
            return "Sway";
        case FocusSource::Unavailable:
            break;
    }
    // The Unavailable case, and any value not listed in the switch, ends here.
    return "unavailable";
}

FocusService::FocusService(Handlers handlers, bool x11Available, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)), x11Available_(x11Available) {}

// Undoes start. The KWin script is unloaded only when KDE was the source in use, then the object
// and the name are dropped; without a bus connection nothing is undone.
FocusService::~FocusService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    if (source_ == FocusSource::Kde) {
        QDBusInterface(kKwin, QStringLiteral("/Scripting"),
                       QStringLiteral("org.kde.kwin.Scripting"), bus)
            .call(QStringLiteral("unloadScript"), kKwinScriptName);
    }
    bus.unregisterObject(QString::fromLatin1(kFocusObjectPath));
    bus.unregisterService(QString::fromLatin1(kFocusBusName));
}

QString FocusService::kwinScript() {
    const auto folder = platform::instanceFolder(app::runtimeFolder(app::processEnvironment()));
    return QString::fromStdString((folder / "focus-kwin.js").string());
}

bool FocusService::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // `&&` stops at the first failure, so the name is never claimed unless the object was exported
    // first.
    const bool registered = bus.isConnected() &&
                            bus.registerObject(QString::fromLatin1(kFocusObjectPath), this,
                                               QDBusConnection::ExportAllSlots) &&
                            bus.registerService(QString::fromLatin1(kFocusBusName));
    if (registered) {
        // A compositor that starts, restarts or ends is picked up again.
        watcher_ = new QDBusServiceWatcher(this);
        watcher_->setConnection(bus);
        watcher_->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        watcher_->addWatchedService(kGnomeShell);
        watcher_->addWatchedService(kKwin);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
            refreshCompositorOwners();
            chooseSource();
        });
        refreshCompositorOwners();
        // The user switches the extension off or on in GNOME's settings.
        bus.connect(kGnomeShell, QStringLiteral("/org/gnome/Shell"),
                    QStringLiteral("org.gnome.Shell.Extensions"),
                    QStringLiteral("ExtensionStateChanged"), this,
                    SLOT(extensionStateChanged(QString)));
    }
    // Runs even when registration failed. With watcher_ still null, a Wayland session then gets
    // only Sway or the fallback.
    chooseSource();
    return registered;
}

// Example: in a Wayland session without SWAYSOCK, where GNOME Shell owns its name and the
// extension is on, the choice is Gnome. With Shell absent but KWin present and the script loaded,
// it is Kde.
void FocusService::chooseSource() {
    const FocusSource fallback = x11Available_ ? FocusSource::X11 : FocusSource::Unavailable;
    if (!waylandSession()) {
        setSource(fallback);
        return;
    }
    if (followSway()) {
        setSource(FocusSource::Sway);
        return;
    }
    if (watcher_ == nullptr) {
        setSource(fallback);
        return;
    }
    if (!ownerOf(kGnomeShell).isEmpty()) {
        // The user is asked only when the extension is off and has not been offered yet in this
        // run. The state is then read again, because enabling may already have taken effect.
        if (!gnomeExtensionEnabled() && !offeredExtension_) {
            // Said once per run: a user who declined is not asked at every restart of the shell.
            offeredExtension_ = true;
            if (handlers_.askToEnableExtension && handlers_.askToEnableExtension()) {
                QDBusInterface(kGnomeShell, QStringLiteral("/org/gnome/Shell"),
                               QStringLiteral("org.gnome.Shell.Extensions"))
                    .call(QStringLiteral("EnableExtension"),
                          QString::fromLatin1(kGnomeExtensionUuid));
            }
        }
        setSource(gnomeExtensionEnabled() ? FocusSource::Gnome : fallback);
        return;
    }
    if (!ownerOf(kKwin).isEmpty() && loadKwinScript()) {
        setSource(FocusSource::Kde);
        return;
    }
    setSource(fallback);
}

bool FocusService::followSway() {
    // A Sway connection is already being followed, so no second socket is opened.
    if (sway_) return true;
    const QString socket = qEnvironmentVariable("SWAYSOCK");
    if (socket.isEmpty()) return false;
    sway_ = std::make_unique<SwayFocus>(SwayFocus::Handlers{
        .focused = [this](int pid, const QString& appId) { report(pid, appId); },
        .lost =
            [this] {
                // Not inside the socket's own signal: the socket goes once it has returned.
                QTimer::singleShot(0, this, [this] {
                    sway_.reset();
                    chooseSource();
                });
            },
    });
    // A failed start leaves sway_ null, so the next chooseSource tries the socket again.
    if (!sway_->start(socket)) sway_.reset();
    return sway_ != nullptr;
}

bool FocusService::gnomeExtensionEnabled() {
    QDBusInterface extensions(kGnomeShell, QStringLiteral("/org/gnome/Shell"),
                              QStringLiteral("org.gnome.Shell.Extensions"));
    const QDBusReply<QVariantMap> info = extensions.call(QStringLiteral("GetExtensionInfo"),
                                                         QString::fromLatin1(kGnomeExtensionUuid));
    // An invalid reply, for example when Shell does not know the extension, counts as disabled.
    return info.isValid() &&
           info.value().value(QStringLiteral("state")).toDouble() == kGnomeExtensionEnabled;
}

bool FocusService::loadKwinScript() {
    // The script file is rewritten and truncated on every load, replacing any earlier copy at the
    // same path.
    QFile script(kwinScript());
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        script.write(kKwinScriptText) < 0) {
        return false;
    }
    script.close();
    QDBusInterface scripting(kKwin, QStringLiteral("/Scripting"),
                             QStringLiteral("org.kde.kwin.Scripting"));
    // A script of an earlier run of the program (or of this one, before KWin restarted) goes.
    scripting.call(QStringLiteral("unloadScript"), kKwinScriptName);
    const QDBusReply<int> id =
        scripting.call(QStringLiteral("loadScript"), script.fileName(), kKwinScriptName);
    // A negative id from loadScript means KWin refused the script.
    if (!id.isValid() || id.value() < 0) return false;
    // Only an error reply to start counts as a failure.
    return scripting.call(QStringLiteral("start")).type() != QDBusMessage::ErrorMessage;
}

void FocusService::setSource(FocusSource source) {
    // Choosing the same source again does not call sourceChanged.
    if (source == source_) return;
    source_ = source;
    if (handlers_.sourceChanged) handlers_.sourceChanged(source);
}

void FocusService::extensionStateChanged(const QString& uuid) {
    if (uuid == QLatin1String(kGnomeExtensionUuid)) chooseSource();
}

void FocusService::WindowFocus(int pid, const QString& appId, const QString&) {
    // A call that did not come over D-Bus has no sender to check, so it is ignored.
    if (!calledFromDBus()) return;
    const std::string sender = message().service().toStdString();
    if (!app::fromCompositor(sender, compositorOwners_)) {
        // The watcher's news of a compositor that just started may not be here yet.
        refreshCompositorOwners();
        if (!app::fromCompositor(sender, compositorOwners_)) return;
    }
    report(pid, appId);
}

void FocusService::refreshCompositorOwners() {
    // Index 0 holds GNOME Shell's owner and index 1 KWin's; a compositor that is not running
    // leaves an empty string in its place.
    compositorOwners_ = {ownerOf(kGnomeShell).toStdString(), ownerOf(kKwin).toStdString()};
}

void FocusService::report(int pid, const QString& appId) {
    const platform::ProcessFacts facts = platform::readProcessFacts("/proc", pid);
    const std::string name = app::foregroundProgramName(facts, appId.toStdString());
    // When no name can be found for the process, or nobody listens, nothing is reported and
    // focusCount_ stays as it is.
    if (name.empty() || !handlers_.focused) return;
    // Every report is a change of focus: each gets a window number of its own.
    handlers_.focused({++focusCount_, name});
}

}  // namespace tq58n::ui
