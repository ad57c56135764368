#pragma once
// The programming component over virtual mice, with sleeps that cost no time.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "firmware/isp_programmer.h"
#include "firmware/stand_in_image.h"
#include "firmware/upgrade_settings.h"
#include "integration/virtual_rig.h"

namespace tq58n::test {

struct ProgrammerRig : VirtualRig {
    // Sets the component up as the upgrade does and runs it to its end; the final status.
    int program(const std::vector<std::uint8_t>& image = firmware::standin::makeImage(),
                const std::string& password = firmware::UpgradeSettings{}.password) {
        const firmware::UpgradeSettings settings;
        EXPECT_TRUE(programmer.SetChipName(settings.chipName));
        EXPECT_TRUE(programmer.SetVendorId(settings.vendorId));
        EXPECT_TRUE(programmer.SetProductId(settings.productId));
        EXPECT_TRUE(programmer.LoadFirmwareImage(image));
        (void)programmer.SetPassword(password);
        const int started = programmer.StartProgramming();
        if (started != 0) return started;
        programmer.wait();
        EXPECT_TRUE(programmer.IsFinished());
        return programmer.GetStatus();
    }

    emulator::VirtualMouseConfig oldFirmware() const {
        emulator::VirtualMouseConfig config;
        config.firmwareVersion = 24;
        return config;
    }

    firmware::IspProgrammer programmer{backend, sleeper};
};

}  // namespace tq58n::test
