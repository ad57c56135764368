#include "device/sleeper.h"

#include <chrono>
#include <thread>

namespace tq58n::device {

void SystemSleeper::sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tq58n::device
