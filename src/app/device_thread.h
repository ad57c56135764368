#pragma once
// The one thread of a process that talks to the mouse: a serial FIFO queue of jobs. Jobs of
// one caller run in the order that caller posted them; a job runs to its end before the next
// starts.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tq58n::app {

class DeviceThread {
public:
    DeviceThread();
    // stop().
    ~DeviceThread();
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Any thread, also the device thread itself. Queues `job`; once stopping, the job is not
    // queued, `dropped` runs on the calling thread instead and post gives false. A queued job
    // that stop() drops has its `dropped` run then.
    bool post(std::function<void()> job, std::function<void()> dropped = {});

    // Whether the calling thread is the device thread.
    [[nodiscard]] bool isCurrent() const;

    // Takes no more jobs and drops the queued ones; the running job goes on to its end. Any
    // thread; later calls do nothing.
    void close();
    // close(), then waits for the running job to end and joins the thread. Any thread but the
    // device thread; later calls do nothing.
    void stop();

private:
    struct Job {
        std::function<void()> run;
        std::function<void()> dropped;
    };
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::mutex joinMutex_;  // one joiner at a time
    std::thread thread_;    // last: starts once everything above exists
};

}  // namespace tq58n::app
