#pragma once
// What the upgrade programs and where: the mouse's chip, its USB ids and the boot loader's
// password, and whether the target is the virtual mouse (the only one the stand-in image may
// be programmed into).

#include <cstdint>
#include <string>

#include "build_config.h"
#include "device/protocol.h"

namespace tq58n::firmware {

struct UpgradeSettings {
    std::string chipName = "SN8F2288";
    std::uint16_t vendorId = build::kMakerVendorId;
    std::uint16_t productId = device::kMouseProductId;
    // The boot loader's eight-digit password, a build setting (TQ58N_ISP_PASSWORD).
    std::string password = build::kIspPassword;
    bool virtualTarget = false;
};

}  // namespace tq58n::firmware
