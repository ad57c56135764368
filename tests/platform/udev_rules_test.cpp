// The udev rules file built for this program: every node the program opens is tagged for the
// seat's user, matched on the maker's vendor id as udev spells it, and nothing is opened to all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "build_config.h"

namespace tq58n {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> activeLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

std::string vendorAsUdevShowsIt() {
    char text[8];
    std::snprintf(text, sizeof(text), "%04x", build::kMakerVendorId);
    return text;
}

TEST(UdevRules, TagTheMousesNodesForTheSeatsUser) {
    const auto lines = activeLines(TQ58N_UDEV_RULES_PATH);
    const std::string vendor = vendorAsUdevShowsIt();
    EXPECT_THAT(lines, Contains("KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" +
                                vendor + "\", TAG+=\"uaccess\""));
    EXPECT_THAT(lines, Contains("SUBSYSTEM==\"usbmisc\", KERNEL==\"hiddev*\", "
                                "ATTRS{idVendor}==\"" +
                                vendor + "\", TAG+=\"uaccess\""));
    EXPECT_THAT(lines, Contains("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", "
                                "ATTR{idVendor}==\"" +
                                vendor + "\", TAG+=\"uaccess\""));
    EXPECT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_THAT(line, Not(HasSubstr("MODE")));  // never world-writable
        EXPECT_THAT(line, Not(HasSubstr("uinput")));
    }
}

}  // namespace
}  // namespace tq58n
