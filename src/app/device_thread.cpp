/*
 * Runs posted jobs one at a time on its own thread. post appends under the lock and signals; loop
 * waits for a job or for stopping; close marks stopping and runs the unrun jobs' dropped
 * callbacks. stop adds the join, which its own mutex serialises.
 */
#include "app/device_thread.h"

namespace tq58n::app {

DeviceThread::DeviceThread() : thread_([this] { loop(); }) {}

DeviceThread::~DeviceThread() {
    stop();
}

bool DeviceThread::post(std::function<void()> job, std::function<void()> dropped) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back({std::move(job), std::move(dropped)});
            wake_.notify_one();
            return true;
        }
    }
    if (dropped) dropped();
    return false;
}

bool DeviceThread::isCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void DeviceThread::close() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_one();
    // Dropped callbacks run outside the lock, so one may call post, which then gives false without
    // blocking.
    for (Job& job : dropped) {
        if (job.dropped) job.dropped();
    }
}

void DeviceThread::stop() {
    close();
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
}

void DeviceThread::loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping wins over any waiting job; close has already taken the queue away.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.run();
    }
}

}  // namespace tq58n::app
