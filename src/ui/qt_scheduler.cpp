/*
 * Runs the scheduler's timers on Qt's event loop. restart and cancel call their "Here" forms
 * directly when the caller is on the scheduler's thread; from any other thread they make a
 * blocking queued call onto that thread instead. Each timer id gets one single-shot precise
 * QTimer, made on its first restart and reused afterwards. Its timeout calls fire, which clears
 * the stored handler and then runs a copy of it.
 */
#include "ui/qt_scheduler.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace tq58n::ui {

void QtScheduler::restart(int timerId, int delayMs, std::function<void()> handler) {
    if (QThread::currentThread() == thread()) {
        restartHere(timerId, delayMs, std::move(handler));
        return;
    }
    // Capturing by reference works because a blocking queued call returns only after the lambda
    // has run, while the arguments are still alive.
    QMetaObject::invokeMethod(
        this, [&] { restartHere(timerId, delayMs, std::move(handler)); },
        Qt::BlockingQueuedConnection);
}

void QtScheduler::cancel(int timerId) {
    if (QThread::currentThread() == thread()) {
        cancelHere(timerId);
        return;
    }
    QMetaObject::invokeMethod(
        this, [&] { cancelHere(timerId); }, Qt::BlockingQueuedConnection);
}

void QtScheduler::restartHere(int timerId, int delayMs, std::function<void()> handler) {
    // operator[] adds an entry for a new id. Restarting an id that is still pending replaces its
    // handler and restarts the countdown, so the earlier handler never runs.
    Timer& entry = timers_[timerId];
    if (entry.timer == nullptr) {
        entry.timer = new QTimer(this);
        entry.timer->setSingleShot(true);
        entry.timer->setTimerType(Qt::PreciseTimer);
        connect(entry.timer, &QTimer::timeout, this, [this, timerId] { fire(timerId); });
    }
    entry.handler = std::move(handler);
    entry.timer->start(delayMs);
}

void QtScheduler::cancelHere(int timerId) {
    const auto found = timers_.find(timerId);
    // An id that was never restarted is ignored. A known timer is stopped, but its QTimer is kept
    // for the next restart.
    if (found == timers_.end()) return;
    found->second.timer->stop();
    found->second.handler = nullptr;
}

void QtScheduler::fire(int timerId) {
    // A copy: the handler may restart its own timer and so replace the stored one.
    const std::function<void()> handler = timers_[timerId].handler;
    // The handler is cleared before it is called. A restart made inside the handler therefore
    // stores its new handler after this line and is not wiped out.
    timers_[timerId].handler = nullptr;
    if (handler) handler();
}

}  // namespace tq58n::ui
