/*
 * Builds a throwaway copy of the kernel's sysfs and dev trees under the temp directory, so that
 * enumeration code can be run against known folders, uevent files and symlinks. The constructor
 * picks a root from the process id and the object's address, and the destructor deletes the whole
 * tree. addUsbDevice records each device's vendor and product in usbIds_, which addUsbHidInterface
 * later reads back, so a USB device must be added before its interfaces. hidSequence_ is shared by
 * all adders and addHidraw raises it, so the order of calls decides the numbers in HID folder
 * names and usbfs node names. Device nodes under dev are empty regular files.
 */
#include "fake_sysfs.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tq58n::test {

namespace {

// Creates any missing parent folders first and truncates an existing file, so a later write
// replaces earlier content.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Pads with zeros to at least digits characters: hex(0x0C45, 4) gives "0c45", hex(0x0C45, 1) gives
// "c45", and upper=true gives "0C45".
std::string hex(unsigned value, int digits, bool upper = false) {
    char text[16];
    std::snprintf(text, sizeof(text), upper ? "%0*X" : "%0*x", digits, value);
    return text;
}

// Makes class/<className>/<leaf> a relative symlink back into the devices tree, so resolving the
// class entry with canonical lands on the device folder; the link is resolved from its own parent
// folder.
void linkClass(const std::filesystem::path& sysfs, const std::string& className,
               const std::filesystem::path& deviceDir) {
    const auto link = sysfs / "class" / className / deviceDir.filename();
    std::filesystem::create_directories(link.parent_path());
    // Throws if the link already exists, so a hidraw or hiddev number can be used once per tree.
    std::filesystem::create_directory_symlink(
        std::filesystem::relative(deviceDir, link.parent_path()), link);
}

}  // namespace

FakeSysfs::FakeSysfs() {
    root_ = std::filesystem::temp_directory_path() /
            ("tq58n-sysfs-" + std::to_string(::getpid()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // Clears a leftover tree from an earlier run that got the same pid and address.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(devRoot());
    std::filesystem::create_directories(sysfsRoot() / "devices/pci0000:00/0000:00:14.0/usb1");
}

FakeSysfs::~FakeSysfs() {
    std::error_code ignored;
    // Uses the error_code overload so that a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path FakeSysfs::addUsbDevice(const std::string& name, std::uint16_t vendor,
                                              std::uint16_t product) {
    const auto dir = sysfsRoot() / "devices/pci0000:00/0000:00:14.0/usb1" / name;
    // With hidSequence_ at its initial 1, the first device gets devnum 2 and the node
    // dev/bus/usb/001/002.
    const int devnum = hidSequence_ + 1;
    const std::string devname = "bus/usb/001/" + hex(static_cast<unsigned>(devnum), 3);
    writeFile(dir / "uevent", "MAJOR=189\nMINOR=2\nDEVNAME=" + devname +
                                  "\nDEVTYPE=usb_device\nPRODUCT=" + hex(vendor, 1) + "/" +
                                  hex(product, 1) + "/100\n");
    writeFile(dir / "idVendor", hex(vendor, 4) + "\n");
    writeFile(dir / "idProduct", hex(product, 4) + "\n");
    writeFile(devRoot() / devname, "");
    // addUsbHidInterface looks this entry up with at(), which throws for a folder that was not
    // made here.
    usbIds_[dir] = {vendor, product};
    return dir;
}

std::string FakeSysfs::addUsbHidInterface(const std::filesystem::path& usbDevice,
                                          int interfaceNumber, int hidrawNumber,
                                          const std::vector<std::uint8_t>& descriptor) {
    // Interface folders are named "<device>:1.<n>", for example "1-2:1.0".
    const auto interface =
        usbDevice / (usbDevice.filename().string() + ":1." + std::to_string(interfaceNumber));
    writeFile(interface / "uevent", "DEVTYPE=usb_interface\nDRIVER=usbhid\n");
    writeFile(interface / "bInterfaceNumber",
              hex(static_cast<unsigned>(interfaceNumber), 2) + "\n");
    const auto [vendor, product] = usbIds_.at(usbDevice);
    // Uses the sequence before addHidraw raises it: the first interface of a 0C45:7E18 device gets
    // "0003:0C45:7E18.0001".
    const std::string hidName = "0003:" + hex(static_cast<unsigned>(vendor), 4, true) + ":" +
                                hex(static_cast<unsigned>(product), 4, true) + "." +
                                hex(static_cast<unsigned>(hidSequence_), 4, true);
    return addHidraw(interface, hidName, hidrawNumber, 3, vendor, product, descriptor);
}

std::string FakeSysfs::addHiddev(const std::filesystem::path& usbDevice, int interfaceNumber,
                                 int hiddevNumber) {
    const auto interface =
        usbDevice / (usbDevice.filename().string() + ":1." + std::to_string(interfaceNumber));
    const std::string name = "hiddev" + std::to_string(hiddevNumber);
    const auto dir = interface / "usbmisc" / name;
    writeFile(dir / "uevent",
              "MAJOR=180\nMINOR=" + std::to_string(hiddevNumber) + "\nDEVNAME=usb/" + name + "\n");
    linkClass(sysfsRoot(), "usbmisc", dir);
    writeFile(devRoot() / "usb" / name, "");
    return (devRoot() / "usb" / name).string();
}

std::string FakeSysfs::addI2cHid(int hidrawNumber, std::uint16_t vendor, std::uint16_t product,
                                 const std::vector<std::uint8_t>& descriptor) {
    // A fixed parent, so every I2C HID device shares this folder and has no USB ancestor.
    const auto parent = sysfsRoot() / "devices/platform/AMDI0010:01/i2c-1/i2c-ELAN0001:00";
    writeFile(parent / "uevent", "DRIVER=i2c_hid_acpi\n");
    const std::string hidName = "0018:" + hex(vendor, 4, true) + ":" + hex(product, 4, true) + "." +
                                hex(static_cast<unsigned>(hidSequence_), 4, true);
    return addHidraw(parent, hidName, hidrawNumber, 0x18, vendor, product, descriptor);
}

std::string FakeSysfs::addHidraw(const std::filesystem::path& parent, const std::string& hidName,
                                 int hidrawNumber, std::uint16_t bus, std::uint16_t vendor,
                                 std::uint16_t product,
                                 const std::vector<std::uint8_t>& descriptor) {
    // Raised first, so the next device or HID name gets a new number.
    ++hidSequence_;
    const auto hid = parent / hidName;
    // Bus is padded to 4 digits and vendor and product to 8, for example "0003:00000C45:00007E18".
    writeFile(hid / "uevent", "DRIVER=hid-generic\nHID_ID=" + hex(bus, 4, true) + ":" +
                                  hex(vendor, 8, true) + ":" + hex(product, 8, true) +
                                  "\nHID_NAME=Test device\n");
    writeFile(hid / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    const std::string name = "hidraw" + std::to_string(hidrawNumber);
    const auto node = hid / "hidraw" / name;
    writeFile(node / "uevent",
              "MAJOR=236\nMINOR=" + std::to_string(hidrawNumber) + "\nDEVNAME=" + name + "\n");
    // Relative to the node folder hid/hidraw/hidrawN, "../.." resolves to the HID folder.
    std::filesystem::create_directory_symlink("../..", node / "device");
    linkClass(sysfsRoot(), "hidraw", node);
    writeFile(devRoot() / name, "");
    return (devRoot() / name).string();
}

// Overwrites any file below the sysfs root, which lets a test replace a uevent with malformed
// content.
void FakeSysfs::write(const std::filesystem::path& relative, const std::string& content) const {
    writeFile(sysfsRoot() / relative, content);
}

}  // namespace tq58n::test
