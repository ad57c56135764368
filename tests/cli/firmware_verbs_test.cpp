// firmware check and firmware upgrade as a user runs them, and show on a mouse whose firmware is
// too old to configure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "firmware/stand_in_image.h"
#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

class FirmwareVerbs : public StateFolderTest {
protected:
    std::string writeImage(const std::vector<std::uint8_t>& bytes,
                           const std::string& name = "image.sn8") {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    void oldMouse() {
        ASSERT_EQ(runTool({"virtual", "init", state(), "--firmware", "24"}).exitCode, 0);
    }
    int firmwareVersion() {
        const auto listed = runTool({virtualMouse(), "--json", "list"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return Json::parse(listed.out)["mice"][0]["firmware_version"].get<int>();
    }
};

TEST_F(FirmwareVerbs, CheckDescribesAnImageAndRefusesAWrongOne) {
    const std::string good = writeImage(firmware::standin::makeImage(26));
    const auto text = runTool({"firmware", "check", good});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("Chip:                SN8F2288\n"));
    EXPECT_THAT(text.out, HasSubstr("Boot-loader version: 00 03 00 00\n"));
    EXPECT_THAT(text.out, HasSubstr("Checksum:            0xdeca\n"));
    EXPECT_THAT(text.out, HasSubstr("Stand-in image with firmware version 26"));

    const auto json = runTool({"--json", "firmware", "check", good});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json document = Json::parse(json.out);
    EXPECT_EQ(document["size"], 0x6100);
    EXPECT_EQ(document["checksum"], 0xDECA);
    EXPECT_EQ(document["stand_in"], true);
    EXPECT_EQ(document["firmware_version"], 26);

    const auto image = firmware::standin::makeImage();
    const std::vector<std::uint8_t> shorter(image.begin(), image.end() - 1);
    const auto refused = runTool({"firmware", "check", writeImage(shorter, "short.sn8")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("is not a firmware image for the mouse's SN8F2288: the "
                                       "firmware image is not for this chip."));
    const auto missing = runTool({"firmware", "check", (dir_ / "none.sn8").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot read the firmware image"));
}

TEST_F(FirmwareVerbs, UpgradeProgramsTheVirtualMouseAndItsStateKeepsTheNewVersion) {
    oldMouse();
    const auto upgraded = runTool({virtualMouse(), "--json", "firmware", "upgrade", "--yes"});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err;
    const Json document = Json::parse(upgraded.out);
    EXPECT_EQ(document["firmware_version_before"], 24);
    EXPECT_EQ(document["firmware_version"], 26);
    EXPECT_EQ(firmwareVersion(), 26);
}

TEST_F(FirmwareVerbs, UpgradeRefusesABadImageBeforeTouchingTheMouse) {
    oldMouse();
    const std::string bad = writeImage(std::vector<std::uint8_t>(256, 0x20), "bad.sn8");
    const auto result = runTool({virtualMouse(), "firmware", "upgrade", "--image", bad, "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("the firmware image is too short, damaged"));
    EXPECT_EQ(firmwareVersion(), 24);
}

TEST_F(FirmwareVerbs, AnImageWithOneCodeByteChangedIsRefusedByCheckAndUpgrade) {
    oldMouse();
    auto bytes = firmware::standin::makeImage();
    bytes[256 + 0x1000] ^= 0x01;  // inside the checksummed code
    const std::string damaged = writeImage(bytes, "damaged.sn8");

    const auto checked = runTool({"firmware", "check", damaged});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_THAT(checked.err, HasSubstr("header gives the checksum 0xdeca: the image is damaged"));

    const auto upgrade =
        runTool({virtualMouse(), "firmware", "upgrade", "--image", damaged, "--yes"});
    EXPECT_EQ(upgrade.exitCode, 1);
    EXPECT_THAT(upgrade.err, HasSubstr("the image is damaged"));
    EXPECT_EQ(firmwareVersion(), 24);
}

TEST_F(FirmwareVerbs, ShowOnTooOldFirmwareAsksFirstAndUpgradesWithYes) {
    oldMouse();
    const auto declined = runTool({virtualMouse(), "show"});  // standard input is empty
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_THAT(declined.err, HasSubstr("must be upgraded before the mouse can be configured"));
    EXPECT_EQ(firmwareVersion(), 24);

    const auto shown = runTool({virtualMouse(), "show", "--yes"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.err, HasSubstr("New firmware available, need to upgrade now."));
    EXPECT_THAT(shown.err, HasSubstr("Upgrade finish."));
    EXPECT_THAT(shown.out, HasSubstr("firmware 26,"));
}

}  // namespace
}  // namespace tq58n::test
