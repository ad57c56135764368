// The udev rules file built for this program: the mouse's nodes are tagged for the seat's user,
// matched on the maker's vendor id and the mouse's product ids as udev spells them, each line
// as `tq58nctl list` would advise it, and nothing is opened to all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "build_config.h"
#include "device/protocol.h"
#include "platform/hid_access.h"

namespace tq58n {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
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

TEST(UdevRules, OpenTheMousesProductsOnly) {
    const std::vector<std::uint16_t> products = TQ58N_UDEV_PRODUCTS;
    EXPECT_THAT(products, Contains(device::kMouseProductId));
    std::vector<std::string> expected;
    for (const std::uint16_t product : products) {
        expected.push_back(platform::udevRuleLine(build::kMakerVendorId, product));
    }
    // The mouse's boot loader (SONiX 0x0C45:0x7300), where an unfinished upgrade leaves it.
    constexpr std::uint16_t kSonix = 0x0C45;
    constexpr std::uint16_t kBootLoader = 0x7300;
    const auto bootLoaderLine = platform::udevRuleLine(kSonix, kBootLoader);
    if (std::find(expected.begin(), expected.end(), bootLoaderLine) == expected.end()) {
        expected.push_back(bootLoaderLine);
    }
    const auto lines = activeLines(TQ58N_UDEV_RULES_PATH);
    EXPECT_THAT(lines, ElementsAreArray(expected));
    for (const auto& line : lines) {
        EXPECT_THAT(line, HasSubstr("ATTRS{idProduct}=="));
        EXPECT_THAT(line, Not(HasSubstr("MODE")));  // never world-writable
        EXPECT_THAT(line, Not(HasSubstr("uinput")));
    }
}

}  // namespace
}  // namespace tq58n
