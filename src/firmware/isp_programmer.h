#pragma once
// The in-system programming component for the mouse's SONiX controller: it finds the mouse by
// vendor and product id, switches it into its boot loader and writes a firmware image with the
// SN8F2280 family routine on a worker thread of its own. Progress, status and the finished flag
// are atomics, so any thread may poll them while the worker runs.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_backend.h"
#include "device/sleeper.h"
#include "firmware/firmware_image.h"
#include "firmware/isp_password.h"
#include "firmware/isp_transport.h"
#include "firmware/programmer.h"

namespace tq58n::firmware {

// Waits of a chip family's routine.
struct TimingClass {
    int eraseStepMs = 30;   // each of the 100 steps of the erase wait
    int packetDelayMs = 0;  // after each code packet
};

class IspProgrammer final : public Programmer {
public:
    // The sleeper is used by the worker thread, so it must be safe to call from it.
    IspProgrammer(device::HidBackend& backend, device::Sleeper& sleeper)
        : backend_(backend), sleeper_(sleeper) {}
    ~IspProgrammer() override;  // waits for the worker
    IspProgrammer(const IspProgrammer&) = delete;
    IspProgrammer& operator=(const IspProgrammer&) = delete;

    // Called from one thread; each waits for a worker that is still winding down.
    bool SetChipName(std::string_view name) override;
    bool SetVendorId(std::uint16_t vendorId) override;
    bool SetProductId(std::uint16_t productId) override;
    bool LoadFirmwareImage(std::span<const std::uint8_t> image) override;
    bool SetPassword(std::string_view text) override;
    int StartProgramming() override;

    int GetProgress() const override { return progress_.load(); }
    int GetStatus() const override { return status_.load(); }
    bool IsFinished() const override { return finished_.load(); }

    // Blocks until a started worker has finished.
    void wait();

private:
    // What one run needs, copied when it starts so that the worker shares nothing but the
    // atomics with the caller.
    struct Job {
        std::vector<IspDevice> devices;
        std::vector<std::uint8_t> code;
        PackedPassword password{};
        TimingClass timing;
    };

    void run(Job job);
    // The SN8F2280 family routine on one device; the status code it ended with.
    int programSn8f2280(const Job& job, const IspDevice& target);

    device::HidBackend& backend_;
    device::Sleeper& sleeper_;

    std::uint16_t vendorId_ = 0;
    std::uint16_t productId_ = 0;
    LoadedImage image_;
    std::string password_;

    std::atomic<int> progress_{0};
    std::atomic<int> status_{0};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

}  // namespace tq58n::firmware
