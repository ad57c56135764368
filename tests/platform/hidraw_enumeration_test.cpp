// Enumeration over a sysfs tree laid out like the kernel's: what the identification rules see
// of each interface, and which nodes the identity string and the permission advice look at.

#include "platform/linux/hidraw_enumeration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_sysfs.h"
#include "platform/hid_access.h"
#include "platform/linux/hidraw_backend.h"
#include "test_descriptors.h"

namespace tq58n::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::uint16_t kMaker = 0x0C45;
constexpr std::uint16_t kProduct = 0x7E18;

class HidrawEnumeration : public ::testing::Test {
protected:
    SysfsLayout layout() const { return {sysfs_.sysfsRoot(), sysfs_.devRoot()}; }

    // The mouse as it enumerates: interface 0 with the mouse collection, interface 1 with the
    // keyboard and the vendor collection, and a hiddev node on interface 1.
    void plugMouse(int firstHidraw = 2) {
        mouse_ = sysfs_.addUsbDevice("1-2", kMaker, kProduct);
        mouseNode_ =
            sysfs_.addUsbHidInterface(mouse_, 0, firstHidraw, test::kMouseInterfaceDescriptor);
        vendorNode_ =
            sysfs_.addUsbHidInterface(mouse_, 1, firstHidraw + 1, test::kVendorInterfaceDescriptor);
        hiddevNode_ = sysfs_.addHiddev(mouse_, 1, 0);
    }

    test::FakeSysfs sysfs_;
    std::filesystem::path mouse_;
    std::string mouseNode_;
    std::string vendorNode_;
    std::string hiddevNode_;
};

TEST_F(HidrawEnumeration, ListsOneInterfacePerTopLevelCollection) {
    plugMouse();
    const auto interfaces = makeHidrawBackend(layout())->enumerate();
    ASSERT_EQ(interfaces.size(), 3u);

    EXPECT_EQ(interfaces[0].path, mouseNode_);
    EXPECT_EQ(interfaces[0].vendorId, kMaker);
    EXPECT_EQ(interfaces[0].productId, kProduct);
    EXPECT_EQ(interfaces[0].interfaceNumber, 0);
    EXPECT_EQ(interfaces[0].usagePage, 0x01);
    EXPECT_EQ(interfaces[0].usage, 0x02);
    EXPECT_EQ(interfaces[0].inputReportLength, 7);
    EXPECT_EQ(interfaces[0].featureReportLength, 9);

    // Both collections of interface 1 share its node.
    EXPECT_EQ(interfaces[1].path, vendorNode_);
    EXPECT_EQ(interfaces[1].interfaceNumber, 1);
    EXPECT_EQ(interfaces[1].usage, 0x06);
    EXPECT_EQ(interfaces[2].path, vendorNode_);
    EXPECT_EQ(interfaces[2].usagePage, 0xFF23);
    EXPECT_EQ(interfaces[2].usage, 0x01);
    EXPECT_EQ(interfaces[2].inputReportLength, 16);
    EXPECT_EQ(interfaces[2].featureReportLength, 0);
}

TEST_F(HidrawEnumeration, OrdersNodesByNumberAndTellsOtherBusesApart) {
    sysfs_.addI2cHid(10, 0x04F3, 0x3045, test::kMouseInterfaceDescriptor);
    plugMouse(2);
    const auto devices = enumerateHidraw(layout());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].devnode, mouseNode_);  // hidraw2 before hidraw10
    EXPECT_EQ(devices[2].devnode, (sysfs_.devRoot() / "hidraw10").string());
    EXPECT_EQ(devices[2].vendorId, 0x04F3);
    EXPECT_EQ(devices[2].interfaceNumber, -1);
    EXPECT_FALSE(devices[2].usbDevice.has_value());
    EXPECT_EQ(devices[0].usbDevice, std::filesystem::canonical(mouse_));
}

TEST_F(HidrawEnumeration, LeavesOutNodesWhoseDescriptionCannotBeTrusted) {
    const auto usb = sysfs_.addUsbDevice("1-3", kMaker, kProduct);
    sysfs_.addUsbHidInterface(usb, 0, 0, {0x05, 0x01, 0xA1, 0x01});  // collection not closed
    sysfs_.addUsbHidInterface(usb, 1, 1, test::kMouseInterfaceDescriptor);
    sysfs_.addUsbHidInterface(usb, 2, 3, test::kMouseInterfaceDescriptor);
    // A node name that would point outside /dev, and a HID_ID that is no number.
    const auto base = std::filesystem::canonical(sysfs_.sysfsRoot() / "class/hidraw");
    sysfs_.write(
        std::filesystem::canonical(base / "hidraw1").lexically_relative(sysfs_.sysfsRoot()) /
            "uevent",
        "DEVNAME=../etc/passwd\n");
    sysfs_.write(
        std::filesystem::canonical(base / "hidraw3/device").lexically_relative(sysfs_.sysfsRoot()) /
            "uevent",
        "HID_ID=0003:zz:7E18\n");
    EXPECT_THAT(enumerateHidraw(layout()), IsEmpty());
}

TEST_F(HidrawEnumeration, FindsTheHiddevNodesOfTheSameUsbDeviceOnly) {
    plugMouse();
    const auto other = sysfs_.addUsbDevice("1-4", 0x046D, 0xC52B);
    sysfs_.addHiddev(other, 2, 1);
    EXPECT_THAT(hiddevNodesOf(layout(), std::filesystem::canonical(mouse_)),
                ElementsAre(hiddevNode_));
    EXPECT_EQ(usbDeviceNode(layout(), mouse_), (sysfs_.devRoot() / "bus/usb/001/002").string());
}

TEST_F(HidrawEnumeration, UnknownPathsGiveNoStringAndNoHandle) {
    plugMouse();
    auto backend = makeHidrawBackend(layout());
    EXPECT_FALSE(backend->indexedString("/dev/hidraw99", 199).has_value());
    // The node exists but is a plain file, not a hidraw node: it is never used for reports.
    EXPECT_EQ(backend->open(mouseNode_), nullptr);
}

TEST_F(HidrawEnumeration, PermissionAdviceNamesOnlyTheMakersClosedNodes) {
    plugMouse();
    const auto other = sysfs_.addUsbDevice("1-4", 0x046D, 0xC52B);
    const auto otherNode = sysfs_.addUsbHidInterface(other, 0, 7, test::kMouseInterfaceDescriptor);
    // Another product of the mouse's maker (a keyboard with the same controller).
    const auto keyboard = sysfs_.addUsbDevice("1-5", kMaker, 0x0024);
    const auto keyboardNode =
        sysfs_.addUsbHidInterface(keyboard, 0, 9, test::kMouseInterfaceDescriptor);
    const auto mayOpen = [&](const std::string& node) {
        return node != vendorNode_ && node != otherNode && node != hiddevNode_ &&
               node != keyboardNode;
    };
    EXPECT_THAT(
        inaccessibleMakerNodes(kMaker, sysfs_.sysfsRoot(), sysfs_.devRoot(), mayOpen),
        UnorderedElementsAre(ClosedNode{vendorNode_, kProduct}, ClosedNode{hiddevNode_, kProduct},
                             ClosedNode{keyboardNode, 0x0024}));
    const auto open = [](const std::string&) { return true; };
    EXPECT_THAT(inaccessibleMakerNodes(kMaker, sysfs_.sysfsRoot(), sysfs_.devRoot(), open),
                IsEmpty());
}

TEST(UdevRuleLine, NamesVendorAndProductAsUdevSpellsThem) {
    EXPECT_EQ(udevRuleLine(0x0C45, 0x00D5),
              "KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", "
              "ATTRS{idVendor}==\"0c45\", ATTRS{idProduct}==\"00d5\", TAG+=\"uaccess\"");
    EXPECT_THAT(udevRuleLine(0xABCD, 0xFFFF),
                ::testing::HasSubstr("\"abcd\", ATTRS{idProduct}==\"ffff\""));
}

}  // namespace
}  // namespace tq58n::platform
