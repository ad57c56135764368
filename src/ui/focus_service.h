#pragma once
// Per-application switching where the X server cannot tell the foreground window (Wayland):
// the compositor tells it. The program offers a method WindowFocus(int pid, string app_id,
// string title) on the session bus; GNOME Shell calls it from the program's extension, KWin from
// a script the program loads over D-Bus. Only the compositor's own connection is heard. Sway
// tells it on its IPC socket. The service also tells which source is in use, and follows
// compositors that come and go.

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/foreground_source.h"
#include "ui/sway_focus.h"

class QDBusServiceWatcher;

namespace tq58n::ui {

// Where the program learns the foreground program from.
enum class FocusSource { X11, Gnome, Kde, Sway, Unavailable };
const char* focusSourceName(FocusSource source);

inline constexpr const char* kFocusBusName = "io.github.tq58n.Focus";
inline constexpr const char* kFocusObjectPath = "/io/github/tq58n/Focus";
inline constexpr const char* kGnomeExtensionUuid = "tq58n-focus@tq58n.github.io";

class FocusService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tq58n.Focus")

public:
    struct Handlers {
        // A program came to the foreground.
        std::function<void(const platform::ForegroundWindow&)> focused;
        // The source in use changed.
        std::function<void(FocusSource)> sourceChanged;
        // GNOME Shell runs without the program's extension: ask once whether to enable it.
        std::function<bool()> askToEnableExtension;
    };
    // x11Available: the X11 source sees the foreground (an X11 session, or Xwayland windows).
    FocusService(Handlers handlers, bool x11Available, QObject* parent = nullptr);
    ~FocusService() override;

    // Claims the bus name and looks for a compositor; false (the X11 source alone) without a
    // session bus or when another instance holds the name.
    bool start();
    FocusSource source() const { return source_; }
    // Where the KWin script lies (written at start).
    static QString kwinScript();

public slots:
    void WindowFocus(int pid, const QString& appId, const QString& title);

private slots:
    void extensionStateChanged(const QString& uuid);

private:
    void chooseSource();
    bool loadKwinScript();
    bool gnomeExtensionEnabled();
    bool followSway();
    void setSource(FocusSource source);
    // The bus's unique names of GNOME Shell and KWin: only they may report the focus. Kept up to
    // date by the watcher, so that a focus report costs no round trip to the bus.
    void refreshCompositorOwners();
    // A compositor says which process has the focus.
    void report(int pid, const QString& appId);

    Handlers handlers_;
    bool x11Available_;
    bool offeredExtension_ = false;
    FocusSource source_ = FocusSource::Unavailable;
    QDBusServiceWatcher* watcher_ = nullptr;
    std::unique_ptr<SwayFocus> sway_;
    std::uint64_t focusCount_ = 0;
    std::array<std::string, 2> compositorOwners_;
};

}  // namespace tq58n::ui
