#pragma once
// The windows' timers: the device::Scheduler seam on Qt's event loop. One single-shot QTimer per
// timer id; handlers run on the thread that owns the scheduler (the user-interface thread).
// Calls from another thread are carried out on that thread and wait for it, so they must not
// come from a thread the user-interface thread is waiting for.

#include <QObject>
#include <functional>
#include <map>

#include "device/scheduler.h"

class QTimer;

namespace tq58n::ui {

class QtScheduler final : public QObject, public device::Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}

    void restart(int timerId, int delayMs, std::function<void()> handler) override;
    void cancel(int timerId) override;

private:
    struct Timer {
        QTimer* timer = nullptr;  // a child of the scheduler
        std::function<void()> handler;
    };
    void fire(int timerId);
    void restartHere(int timerId, int delayMs, std::function<void()> handler);
    void cancelHere(int timerId);

    std::map<int, Timer> timers_;
};

}  // namespace tq58n::ui
