#pragma once
// A mouse left in its boot loader by a firmware upgrade that did not finish (cut off, unplugged,
// failed) comes up as the SONiX boot loader device, USB 0x0C45:0x7300, and no longer as the
// mouse. Programs that look for the mouse look for it too, so that they can say so and offer to
// finish the upgrade.

#include <vector>

#include "device/hid_backend.h"
#include "firmware/isp_transport.h"
#include "firmware/upgrade_settings.h"

namespace tq58n::firmware {

// The boot-loader interfaces the programming component would accept (9-byte feature report),
// found as the upgrade searches for its target.
std::vector<IspDevice> findBootLoaders(device::HidBackend& backend);

// The upgrade's settings aimed at a mouse already in its boot loader: the programming component
// searches for the boot loader's ids and sends no enter-ISP report.
UpgradeSettings bootLoaderTarget(UpgradeSettings settings);

}  // namespace tq58n::firmware
