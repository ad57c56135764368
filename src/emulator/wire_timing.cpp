// The virtual mouse's busy time after a request.

#include "emulator/virtual_mouse.h"

namespace tq58n::emulator {

void VirtualMouse::setTiming(const WireTiming& timing) {
    std::lock_guard lock(mutex_);
    timing_ = timing;
    busyUntil_ = {};
}

WireTiming VirtualMouse::timing() const {
    std::lock_guard lock(mutex_);
    return timing_;
}

void VirtualMouse::setClock(WireClock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void VirtualMouse::startBusyTimeLocked() {
    // Without a busy time the clock is never read, so tests need none.
    if (timing_.busy.count() <= 0) return;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    busyUntil_ = now + timing_.busy;
}

bool VirtualMouse::inBusyTimeLocked() const {
    if (timing_.busy.count() <= 0) return false;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    return now < busyUntil_;
}

}  // namespace tq58n::emulator
