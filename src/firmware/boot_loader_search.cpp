/*
 * Points the boot-loader search and the upgrade settings at the SONiX boot loader's ids, so a
 * mouse stranded there can still be found.
 */
#include "firmware/boot_loader_search.h"

#include "firmware/boot_loader_protocol.h"

namespace tq58n::firmware {

std::vector<IspDevice> findBootLoaders(device::HidBackend& backend) {
    return searchIspDevices(backend, bootloader::kSonixVendorId, bootloader::kBootLoaderProductId);
}

// The settings are taken by value, so the caller's copy stays aimed at the mouse.
UpgradeSettings bootLoaderTarget(UpgradeSettings settings) {
    settings.vendorId = bootloader::kSonixVendorId;
    settings.productId = bootloader::kBootLoaderProductId;
    return settings;
}

}  // namespace tq58n::firmware
