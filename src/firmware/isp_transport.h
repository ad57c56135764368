#pragma once
// The programming component's own HID access, apart from the device link: the search for the
// interfaces with the target vendor and product ids, and single feature-report transfers that
// open the interface afresh each time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "firmware/boot_loader_protocol.h"

namespace tq58n::firmware {

// One interface the search accepted.
struct IspDevice {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
};

// Interfaces with the target ids and a 9-byte feature report (report id 0 and eight data
// bytes), looked for first among all HID interfaces, then among the mouse collections, then
// among the keyboard collections; the first class with a match gives the result.
std::vector<IspDevice> searchIspDevices(device::HidBackend& backend, std::uint16_t vendorId,
                                        std::uint16_t productId);

// Transfers to one interface; each opens it, makes the one feature-report call and closes it.
class IspTransport {
public:
    IspTransport(device::HidBackend& backend, std::string path)
        : backend_(backend), path_(std::move(path)) {}

    // Eight data bytes after report id 0; false when the interface cannot be opened or refused.
    bool send(const bootloader::Frame& data);
    // The eight data bytes of the interface's feature report; nullopt when the read failed.
    std::optional<bootloader::Frame> read();

private:
    device::HidBackend& backend_;
    std::string path_;
};

}  // namespace tq58n::firmware
