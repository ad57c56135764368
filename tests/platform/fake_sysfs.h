#pragma once
// A sysfs tree laid out like the kernel's, in a temporary folder, for enumeration tests:
//   devices/pci0000:00/0000:00:14.0/usb1/<usb device>/<usb device>:1.<n>/<hid
//   device>/hidraw/hidrawN class/hidraw/hidrawN -> ../../devices/.../hidraw/hidrawN
// plus hiddev nodes under class/usbmisc and a dev folder for the node paths.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tq58n::test {

class FakeSysfs {
public:
    FakeSysfs();
    ~FakeSysfs();
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    std::filesystem::path sysfsRoot() const { return root_ / "sys"; }
    std::filesystem::path devRoot() const { return root_ / "dev"; }

    // A USB device ("1-2") with its idVendor and usbfs node; gives its folder.
    std::filesystem::path addUsbDevice(const std::string& name, std::uint16_t vendor,
                                       std::uint16_t product);
    // Interface n of a USB device, carrying a HID device with a hidraw node; gives the node path.
    std::string addUsbHidInterface(const std::filesystem::path& usbDevice, int interfaceNumber,
                                   int hidrawNumber, const std::vector<std::uint8_t>& descriptor);
    // A hiddev node on interface n of a USB device; gives the node path.
    std::string addHiddev(const std::filesystem::path& usbDevice, int interfaceNumber,
                          int hiddevNumber);
    // A HID device on another bus (I2C): no USB ancestors.
    std::string addI2cHid(int hidrawNumber, std::uint16_t vendor, std::uint16_t product,
                          const std::vector<std::uint8_t>& descriptor);

    // Writes a file below the sysfs root (for malformed content).
    void write(const std::filesystem::path& relative, const std::string& content) const;

private:
    std::string addHidraw(const std::filesystem::path& parent, const std::string& hidName,
                          int hidrawNumber, std::uint16_t bus, std::uint16_t vendor,
                          std::uint16_t product, const std::vector<std::uint8_t>& descriptor);

    std::filesystem::path root_;
    int hidSequence_ = 1;
    std::map<std::filesystem::path, std::pair<std::uint16_t, std::uint16_t>> usbIds_;
};

}  // namespace tq58n::test
