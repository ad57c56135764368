#pragma once
// Hands the vendor-collection input reports of the virtual mice to the backend's subscribers.
// Each subscriber is called under its own lock, so that ending a subscription waits for a
// delivery in progress and no delivery starts afterwards.

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_backend.h"

namespace tq58n::emulator {

class VendorInputHub {
public:
    class Subscriber;

    std::shared_ptr<Subscriber> subscribe(device::InputReportHandler handler);
    // After this returns the subscriber's handler is not running and is not called again
    // (when called from inside that handler, only later deliveries are stopped).
    void unsubscribe(const std::shared_ptr<Subscriber>& subscriber);

    void deliver(const std::string& path, std::span<const std::uint8_t> report);

private:
    std::mutex mutex_;  // guards subscribers_
    std::vector<std::shared_ptr<Subscriber>> subscribers_;
};

class VendorInputHub::Subscriber {
public:
    explicit Subscriber(device::InputReportHandler handler) : handler_(std::move(handler)) {}

private:
    friend class VendorInputHub;
    std::mutex mutex_;  // held while the handler runs
    bool active_ = true;
    std::atomic<std::thread::id> deliveringThread_{};
    device::InputReportHandler handler_;
};

}  // namespace tq58n::emulator
