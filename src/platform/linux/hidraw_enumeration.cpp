// hidraw enumeration over sysfs:
//   /sys/class/hidraw/hidrawN -> .../<usb device>/<usb interface>/<hid device>/hidraw/hidrawN
// The hid device holds HID_ID (bus, vendor, product) and report_descriptor; the USB interface
// holds bInterfaceNumber.

#include "platform/linux/hidraw_enumeration.h"

namespace tq58n::platform {

namespace {

// Ancestors looked at above a hid device; USB trees are never deeper than this.
constexpr int kMaxAncestors = 32;

struct HidId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
};

// HID_ID=0003:00000C45:00007E18 (bus:vendor:product). The ids are 16-bit on every bus that
// carries this mouse; wider values are cut as HIDIOCGRAWINFO does.
std::optional<HidId> parseHidId(const std::string& text) {
    const std::size_t first = text.find(':');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = text.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const auto vendor = parseHex(std::string_view(text).substr(first + 1, second - first - 1));
    const auto product = parseHex(std::string_view(text).substr(second + 1));
    if (!vendor || !product) return std::nullopt;
    return HidId{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

// Fills the USB interface number and USB device from the hid device's ancestors.
void findUsbAncestors(const SysfsLayout& layout, const std::filesystem::path& hidDevice,
                      HidrawDevice& device) {
    const std::filesystem::path devicesRoot = layout.sysfsRoot / "devices";
    std::filesystem::path dir = hidDevice.parent_path();
    for (int depth = 0; depth < kMaxAncestors && isInside(dir, devicesRoot) && dir != devicesRoot;
         ++depth, dir = dir.parent_path()) {
        const auto uevent = readUevent(dir);
        const auto type = uevent.find("DEVTYPE");
        if (type == uevent.end()) continue;
        if (type->second == "usb_interface" && device.interfaceNumber < 0) {
            const auto number = readAttribute(dir, "bInterfaceNumber");
            const auto parsed = number ? parseHex(*number) : std::nullopt;
            if (parsed && *parsed <= 0xFF) device.interfaceNumber = static_cast<int>(*parsed);
        } else if (type->second == "usb_device") {
            device.usbDevice = dir;
            return;
        }
    }
}

std::optional<HidrawDevice> describe(const SysfsLayout& layout,
                                     const std::filesystem::path& hidrawDir) {
    HidrawDevice device;
    device.syspath = hidrawDir;
    const auto node = deviceNode(layout, readUevent(hidrawDir));
    if (!node) return std::nullopt;
    device.devnode = *node;

    std::error_code error;
    const auto hidDevice = std::filesystem::canonical(hidrawDir / "device", error);
    if (error) return std::nullopt;
    const auto hidUevent = readUevent(hidDevice);
    const auto id = hidUevent.find("HID_ID");
    const auto parsedId = id == hidUevent.end() ? std::nullopt : parseHidId(id->second);
    if (!parsedId) return std::nullopt;
    device.vendorId = parsedId->vendor;
    device.productId = parsedId->product;

    const auto descriptor =
        readBoundedFile(hidDevice / "report_descriptor", kMaxReportDescriptorSize);
    if (!descriptor) return std::nullopt;
    ReportDescriptorParse parsed = parseReportDescriptor(*descriptor);
    if (!parsed.ok()) return std::nullopt;
    device.descriptor = std::move(parsed.summary);

    findUsbAncestors(layout, hidDevice, device);
    return device;
}

}  // namespace

std::vector<HidrawDevice> enumerateHidraw(const SysfsLayout& layout) {
    std::vector<HidrawDevice> devices;
    for (const auto& dir : classDevices(layout, "hidraw", "hidraw")) {
        if (auto device = describe(layout, dir)) devices.push_back(std::move(*device));
    }
    return devices;
}

std::vector<std::string> hiddevNodesOf(const SysfsLayout& layout,
                                       const std::filesystem::path& usbDevice) {
    std::vector<std::string> nodes;
    for (const auto& dir : classDevices(layout, "usbmisc", "hiddev")) {
        if (!isInside(dir, usbDevice)) continue;
        if (const auto node = deviceNode(layout, readUevent(dir))) nodes.push_back(*node);
    }
    return nodes;
}

std::optional<std::string> usbDeviceNode(const SysfsLayout& layout,
                                         const std::filesystem::path& usbDevice) {
    return deviceNode(layout, readUevent(usbDevice));
}

}  // namespace tq58n::platform
