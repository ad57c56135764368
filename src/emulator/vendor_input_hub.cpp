#include "emulator/vendor_input_hub.h"

#include <algorithm>

namespace tq58n::emulator {

std::shared_ptr<VendorInputHub::Subscriber> VendorInputHub::subscribe(
    device::InputReportHandler handler) {
    auto subscriber = std::make_shared<Subscriber>(std::move(handler));
    std::lock_guard lock(mutex_);
    subscribers_.push_back(subscriber);
    return subscriber;
}

void VendorInputHub::unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
    if (subscriber->deliveringThread_.load() == std::this_thread::get_id()) {
        // Ended from inside its own handler: this thread already holds the subscriber's lock.
        subscriber->active_ = false;
    } else {
        std::lock_guard lock(subscriber->mutex_);
        subscriber->active_ = false;
    }
    std::lock_guard lock(mutex_);
    std::erase(subscribers_, subscriber);
}

void VendorInputHub::deliver(const std::string& path, std::span<const std::uint8_t> report) {
    std::vector<std::shared_ptr<Subscriber>> current;
    {
        std::lock_guard lock(mutex_);
        current = subscribers_;
    }
    // Handlers run without the list lock, so that they may subscribe or unsubscribe others.
    for (const auto& subscriber : current) {
        std::lock_guard lock(subscriber->mutex_);
        if (!subscriber->active_) continue;
        subscriber->deliveringThread_.store(std::this_thread::get_id());
        subscriber->handler_(path, report);
        subscriber->deliveringThread_.store(std::thread::id{});
    }
}

}  // namespace tq58n::emulator
