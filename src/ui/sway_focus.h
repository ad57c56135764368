#pragma once
// Sway's own report of the focused window: its IPC socket ($SWAYSOCK) sends a window event with
// the window's pid for every change of focus, after a subscription to "window" events.

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <functional>

namespace tq58n::ui {

class SwayFocus final : public QObject {
public:
    struct Handlers {
        std::function<void(int pid, const QString& appId)> focused;
        std::function<void()> lost;  // Sway ended or the socket broke
    };
    explicit SwayFocus(Handlers handlers, QObject* parent = nullptr);

    // Connects to the socket and subscribes; false when no Sway answers there.
    bool start(const QString& socketPath);

private:
    void readEvents();

    Handlers handlers_;
    QLocalSocket socket_;
    QByteArray pending_;
};

}  // namespace tq58n::ui
