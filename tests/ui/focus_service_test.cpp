// The focus service on a private session bus: only the compositor's connection is heard, the
// caller's process is named from /proc, and a KWin that comes and goes gets the script and is
// followed.

#include "ui/focus_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>

namespace tq58n::ui {
namespace {

// KWin's scripting object, as far as the service uses it.
class FakeKwinScripting final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

public:
    // Each method call the service makes, with its argument, in call order.
    QStringList calls;

public slots:
    int loadScript(const QString& path, const QString& name) {
        calls << "load " + name;
        QFile file(path);
        // Reads the file the service hands over so the test can check its text; an unreadable file
        // leaves script empty.
        script = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        return 0;
    }
    void start() { calls << "start"; }
    // Always reports success, so the service goes on to load.
    bool unloadScript(const QString& name) {
        calls << "unload " + name;
        return true;
    }

public:
    QString script;
};

// Builds a WindowFocus call to the service's bus name and object path, with arguments pid, app id
// and a fixed title.
QDBusMessage focusCall(int pid, const QString& appId) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kFocusBusName), QString::fromLatin1(kFocusObjectPath),
        QStringLiteral("io.github.tq58n.Focus"), QStringLiteral("WindowFocus"));
    call << pid << appId << QStringLiteral("A window");
    return call;
}

}  // namespace

class FocusServiceTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheCompositorIsHeardAndItsCallerIsNamed();
    void kwinGetsTheScriptAndIsFollowed();
    void swaysWindowEventsAreFollowed();
};

// The service must act only on calls from the connection that owns a compositor name, here
// org.gnome.Shell.
void FocusServiceTest::onlyTheCompositorIsHeardAndItsCallerIsNamed() {
    // The tests need a private session bus that they can register names on.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    std::vector<platform::ForegroundWindow> focused;
    FocusService service({.focused = [&](const auto& window) { focused.push_back(window); },
                          .sourceChanged = {},
                          .askToEnableExtension = {}},
                         false);
    QVERIFY(service.start());

    // Two named connections get distinct unique names on the bus, so the service can tell their
    // calls apart.
    QDBusConnection compositor =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("compositor"));
    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    // A client that is not the compositor is not heard, also before any compositor runs.
    stranger.call(focusCall(getpid(), {}), QDBus::NoBlock);
    QVERIFY(compositor.registerService(QStringLiteral("org.gnome.Shell")));
    stranger.call(focusCall(getpid(), {}), QDBus::NoBlock);
    // Calls naming no live process change nothing.
    compositor.call(focusCall(0, {}), QDBus::NoBlock);
    // A pid that names no process is dropped even with a 100000-character app id.
    compositor.call(focusCall(-5, QString(100000, QLatin1Char('x'))), QDBus::NoBlock);
    // The test's own pid, so the one delivered window is this process.
    compositor.call(focusCall(getpid(), {}), QDBus::NoBlock);
    // Polls the event loop until the call has been handled or the timeout ends.
    QTRY_COMPARE(focused.size(), std::size_t{1});
    QTest::qWait(100);  // the stranger's calls came first; none arrived later
    QCOMPARE(focused.size(), std::size_t{1});
    // The name comes from /proc for the pid, so it is this test binary's file name.
    QCOMPARE(focused[0].executableName, std::string("tq58n_focus_tests"));
    // Frees the names so the later tests on the same bus see no GNOME compositor.
    compositor.unregisterService(QStringLiteral("org.gnome.Shell"));
    QDBusConnection::disconnectFromBus(QStringLiteral("compositor"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

void FocusServiceTest::kwinGetsTheScriptAndIsFollowed() {
    // Sets a Wayland display and a private, owner-only runtime directory with a tq58n subdirectory
    // before the service is built.
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    const QString runtime = QDir::tempPath() + "/tq58n-focus-test";
    QDir(runtime).removeRecursively();
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QDir().mkpath(runtime + "/tq58n");

    std::vector<FocusSource> sources;
    FocusService service({.focused = {},
                          .sourceChanged = [&](FocusSource source) { sources.push_back(source); },
                          .askToEnableExtension = {}},
                         true);
    QVERIFY(service.start());
    // Start reports X11 through sourceChanged, the first entry checked below.
    QCOMPARE(service.source(), FocusSource::X11);  // no compositor on the bus yet

    QDBusConnection kwin =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("kwin"));
    // KWin answers from a thread of its own, as from its own process: the service waits for
    // the answers.
    QThread kwinThread;
    kwinThread.start();
    FakeKwinScripting scripting;
    // Moved before export, so the exported slots run on kwinThread while the service waits on its
    // calls.
    scripting.moveToThread(&kwinThread);
    QVERIFY(kwin.registerObject(QStringLiteral("/Scripting"), &scripting,
                                QDBusConnection::ExportAllSlots));
    // The name appearing on the bus is what makes the service turn to KWin.
    QVERIFY(kwin.registerService(QStringLiteral("org.kde.KWin")));
    QTRY_COMPARE(service.source(), FocusSource::Kde);
    // Any earlier copy of the script named tq58n-focus is unloaded, then the new one is loaded and
    // started.
    QCOMPARE(scripting.calls, (QStringList{"unload tq58n-focus", "load tq58n-focus", "start"}));
    // The script must mention both activation signal names.
    QVERIFY(scripting.script.contains("windowActivated"));
    QVERIFY(scripting.script.contains("clientActivated"));

    // KWin ends: back to the X11 source.
    kwin.unregisterService(QStringLiteral("org.kde.KWin"));
    QTRY_COMPARE(service.source(), FocusSource::X11);
    // Every switch is reported, starting with the X11 source at start.
    QCOMPARE(sources,
             (std::vector<FocusSource>{FocusSource::X11, FocusSource::Kde, FocusSource::X11}));
    // The object is unexported and its connection closed before kwinThread stops, since the object
    // lives on that thread.
    kwin.unregisterObject(QStringLiteral("/Scripting"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    kwinThread.quit();
    kwinThread.wait();
    QDir(runtime).removeRecursively();
}

// An i3 IPC frame as Sway writes it.
QByteArray swayFrame(quint32 type, const QByteArray& payload) {
    // Header of 14 bytes: the 6-byte magic, then the payload length and the type as raw 32-bit
    // values in host byte order, then the payload.
    QByteArray bytes("i3-ipc");
    const auto length = static_cast<quint32>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes + payload;
}

void FocusServiceTest::swaysWindowEventsAreFollowed() {
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    const QString socketPath = QDir::tempPath() + "/tq58n-sway-test.sock";
    QLocalServer::removeServer(socketPath);
    QLocalServer sway;
    QVERIFY(sway.listen(socketPath));
    // Points the service at this local server as Sway's socket.
    qputenv("SWAYSOCK", socketPath.toUtf8());

    std::vector<platform::ForegroundWindow> focused;
    FocusService service({.focused = [&](const auto& window) { focused.push_back(window); },
                          .sourceChanged = {},
                          .askToEnableExtension = {}},
                         false);
    (void)service.start();
    // Sway is chosen at start, before the connection is even accepted.
    QCOMPARE(service.source(), FocusSource::Sway);
    QTRY_VERIFY(sway.hasPendingConnections());
    QLocalSocket* client = sway.nextPendingConnection();
    // Expects one subscribe frame, type 2: a 14-byte header plus the 10 bytes of ["window"].
    QTRY_COMPARE(client->bytesAvailable(), qint64(14 + 10));
    QCOMPARE(client->readAll(), swayFrame(2, "[\"window\"]"));

    // Window events carry type 0x80000003. A title change with pid 1 must not count; only the
    // focus change does.
    const QByteArray title =
        swayFrame(0x80000003, R"({"change":"title","container":{"pid":1,"app_id":"x"}})");
    const QByteArray focus =
        swayFrame(0x80000003, QByteArray(R"({"change":"focus","container":{"pid":)") +
                                  QByteArray::number(getpid()) + R"(,"app_id":"foot"}})");
    // A frame may arrive in pieces.
    client->write(title + focus.left(9));
    client->flush();
    // The first write ends 9 bytes into the focus frame, inside its magic, so the service must
    // keep the partial frame until the rest arrives.
    QTest::qWait(50);
    client->write(focus.mid(9));
    QTRY_COMPARE(focused.size(), std::size_t{1});
    // Named from /proc by the container's pid, not by its app_id "foot".
    QCOMPARE(focused[0].executableName, std::string("tq58n_focus_tests"));

    // Sway ends: nothing else tells the foreground.
    client->disconnectFromServer();
    qunsetenv("SWAYSOCK");
    // With the socket closed and SWAYSOCK gone, the service reports no source at all.
    QTRY_COMPARE(service.source(), FocusSource::Unavailable);
}

}  // namespace tq58n::ui

// Runs the three private slots in declaration order, in one process on one bus, which is why each
// test releases its names and connections.
QTEST_MAIN(tq58n::ui::FocusServiceTest)
#include "focus_service_test.moc"
