#pragma once
// The boot loader of the virtual mouse's SN8F2288: the mouse switches into it on the enter-ISP
// report and answers the SN8F2280 family's commands on the same interface. It checks the
// password before anything that changes the chip, erases to a blank chip, takes code packets
// only into a blank chip, keeps the programmed code and computes its checksum, honours the code
// option's security bit, and on Return User Mode starts the programmed firmware. Not
// thread-safe by itself; VirtualMouse serialises every call.

#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/mouse_settings.h"
#include "firmware/boot_loader_protocol.h"
#include "firmware/firmware_image.h"
#include "firmware/isp_password.h"

namespace tq58n::emulator {

class BootLoader {
public:
    // Guarded by the build's boot-loader password (TQ58N_ISP_PASSWORD).
    BootLoader();

    bool active() const { return active_; }
    void enter();

    struct Outcome {
        bool accepted = true;  // false: the report did not reach the chip
        // The answer the next read gives; nullopt keeps the previous one.
        std::optional<firmware::bootloader::Frame> answer;
        // Set by Return User Mode: the firmware version the programmed code reports.
        std::optional<int> startedFirmwareVersion;
    };
    // One feature report's eight data bytes, with the boot loader's faults.
    Outcome handle(const firmware::bootloader::Frame& data, Faults& faults);

    const std::vector<std::uint8_t>& code() const { return code_; }
    std::uint16_t checksum(std::size_t start) const;
    const firmware::CodeOption& codeOption() const { return codeOption_; }

private:
    Outcome command(const firmware::bootloader::Frame& data, Faults& faults);
    Outcome codePacket(const firmware::bootloader::Frame& data, Faults& faults);
    bool securityBitAllowsRewrite(const Faults& faults) const;
    int startedVersion() const;

    bool active_ = false;
    bool passwordAccepted_ = false;
    bool blank_ = false;       // erased and nothing programmed since
    bool programmed_ = false;  // code was sent since the boot loader was last entered
    int packetsLeft_ = 0;
    std::size_t writeAt_ = 0;
    firmware::PackedPassword password_{};
    std::vector<std::uint8_t> code_;
    firmware::CodeOption codeOption_{};
    firmware::CodeOption pendingOption_{};
};

}  // namespace tq58n::emulator
