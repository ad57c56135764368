// Firmware images (SN8 files): the checks the upgrade makes before programming, and what
// firmware check shows of an accepted image.

#include "firmware/firmware_image.h"
#include "firmware/stand_in_image.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    firmware::LoadedImage image;
    if (!image.SetChipName("SN8F2288")) __builtin_trap();
    (void)firmware::headerChecksum(bytes);
    (void)firmware::standin::isStandIn(bytes);
    if (image.LoadFirmwareImage(bytes) != 0) return 0;
    // An accepted image's code gives the checksum its header states.
    if (firmware::headerChecksum(bytes) != image.checksum()) __builtin_trap();
    (void)image.bootLoaderVersion();
    (void)image.codeOption();
    (void)firmware::standin::firmwareVersionOf(image.code());
    return 0;
}
