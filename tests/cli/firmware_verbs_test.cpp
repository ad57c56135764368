// firmware check and firmware upgrade as a user runs them, and show on a mouse whose firmware is
// too old to configure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "firmware/stand_in_image.h"
#include "run_tool.h"
#include "state_folder_test.h"

namespace tq58n::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// FirmwareVerbs writes firmware images into the state folder, creates a mouse with old firmware,
// and reads back the firmware version the tool reports.
class FirmwareVerbs : public StateFolderTest {
protected:
    // The bytes are written unchanged in binary mode; the returned path is what the tests pass to
    // the tool.
    std::string writeImage(const std::vector<std::uint8_t>& bytes,
                           const std::string& name = "image.sn8") {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // The virtual mouse starts at firmware version 24, so an upgrade can be seen moving it to 26.
    void oldMouse() {
        ASSERT_EQ(runTool({"virtual", "init", state(), "--firmware", "24"}).exitCode, 0);
    }
    int firmwareVersion() {
        const auto listed = runTool({virtualMouse(), "--json", "list"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        // The version is taken from the first entry of "mice" in the JSON output of list.
        return Json::parse(listed.out)["mice"][0]["firmware_version"].get<int>();
    }
};

TEST_F(FirmwareVerbs, CheckDescribesAnImageAndRefusesAWrongOne) {
    const std::string good = writeImage(firmware::standin::makeImage(26));
    // firmware check is run without virtualMouse(), since it needs only the image file.
    const auto text = runTool({"firmware", "check", good});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("Chip:                SN8F2288\n"));
    EXPECT_THAT(text.out, HasSubstr("Boot-loader version: 00 03 00 00\n"));
    EXPECT_THAT(text.out, HasSubstr("Checksum:            0xdeca\n"));
    EXPECT_THAT(text.out, HasSubstr("Stand-in image with firmware version 26"));

    const auto json = runTool({"--json", "firmware", "check", good});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json document = Json::parse(json.out);
    // The JSON form reports the size as a number, 0x6100 = 24832 bytes, and the checksum as 0xDECA
    // = 57034.
    EXPECT_EQ(document["size"], 0x6100);
    EXPECT_EQ(document["checksum"], 0xDECA);
    EXPECT_EQ(document["stand_in"], true);
    EXPECT_EQ(document["firmware_version"], 26);

    const auto image = firmware::standin::makeImage();
    // One byte is dropped from the end, and the check refuses the image as not meant for this
    // chip.
    const std::vector<std::uint8_t> shorter(image.begin(), image.end() - 1);
    const auto refused = runTool({"firmware", "check", writeImage(shorter, "short.sn8")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("is not a firmware image for the mouse's SN8F2288: the "
                                       "firmware image is not for this chip."));
    // The file none.sn8 does not exist.
    const auto missing = runTool({"firmware", "check", (dir_ / "none.sn8").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot read the firmware image"));
}

TEST_F(FirmwareVerbs, UpgradeProgramsTheVirtualMouseAndItsStateKeepsTheNewVersion) {
    oldMouse();
    // Without --image the upgrade uses the tool's own image, and the JSON reports the version
    // before and after.
    const auto upgraded = runTool({virtualMouse(), "--json", "firmware", "upgrade", "--yes"});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err;
    const Json document = Json::parse(upgraded.out);
    EXPECT_EQ(document["firmware_version_before"], 24);
    EXPECT_EQ(document["firmware_version"], 26);
    // A fresh list run reads the version back from the state file, so the state must have kept the
    // upgrade.
    EXPECT_EQ(firmwareVersion(), 26);
}

TEST_F(FirmwareVerbs, UpgradeRefusesABadImageBeforeTouchingTheMouse) {
    oldMouse();
    // The file holds 256 bytes of 0x20, which the tool must refuse as too short or damaged.
    const std::string bad = writeImage(std::vector<std::uint8_t>(256, 0x20), "bad.sn8");
    const auto result = runTool({virtualMouse(), "firmware", "upgrade", "--image", bad, "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("the firmware image is too short, damaged"));
    // Version 24 afterwards shows the mouse was left untouched.
    EXPECT_EQ(firmwareVersion(), 24);
}

TEST_F(FirmwareVerbs, AnImageWithOneCodeByteChangedIsRefusedByCheckAndUpgrade) {
    oldMouse();
    auto bytes = firmware::standin::makeImage();
    // Byte 256 + 0x1000 = 4352; flipping its lowest bit makes the computed checksum differ from
    // the header's 0xdeca.
    bytes[256 + 0x1000] ^= 0x01;  // inside the checksummed code
    const std::string damaged = writeImage(bytes, "damaged.sn8");

    const auto checked = runTool({"firmware", "check", damaged});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_THAT(checked.err, HasSubstr("header gives the checksum 0xdeca: the image is damaged"));

    const auto upgrade =
        runTool({virtualMouse(), "firmware", "upgrade", "--image", damaged, "--yes"});
    EXPECT_EQ(upgrade.exitCode, 1);
    EXPECT_THAT(upgrade.err, HasSubstr("the image is damaged"));
    // Upgrade refuses the damaged image, so the mouse keeps version 24.
    EXPECT_EQ(firmwareVersion(), 24);
}

TEST_F(FirmwareVerbs, ShowOnTooOldFirmwareAsksFirstAndUpgradesWithYes) {
    oldMouse();
    // With no answer on standard input the question counts as declined: exit code 1 and no
    // upgrade.
    const auto declined = runTool({virtualMouse(), "show"});  // standard input is empty
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_THAT(declined.err, HasSubstr("must be upgraded before the mouse can be configured"));
    EXPECT_EQ(firmwareVersion(), 24);

    // --yes answers the question, the upgrade messages go to standard error, and show then reports
    // firmware 26.
    const auto shown = runTool({virtualMouse(), "show", "--yes"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.err, HasSubstr("New firmware available, need to upgrade now."));
    EXPECT_THAT(shown.err, HasSubstr("Upgrade finish."));
    EXPECT_THAT(shown.out, HasSubstr("firmware 26,"));
}

// The number of feature reports a run sends before the first one whose trace line starts with
// `prefix` (as the virtual mouse's faults count them).
int reportsBefore(const std::string& trace, const std::string& prefix) {
    std::istringstream lines(trace);
    // Every line starting with "> " or "< " counts as one report. For the lines "> a", "< b", ">
    // 00 07 aa 55" with that last prefix, the result is 2, because the matching line is tested
    // before it is counted.
    int reports = 0;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        if (line.rfind(prefix, 0) == 0) return reports;
        if (line.rfind("> ", 0) == 0 || line.rfind("< ", 0) == 0) ++reports;
    }
    // -1 means no line had the prefix, and the caller's ASSERT_GT then stops the test.
    return -1;
}

// An upgrade cut off at its very end (the mouse pulled before Return User Mode) leaves the mouse
// in its boot loader: the verbs that look for the mouse say so, and the upgrade verb finishes
// the upgrade on the boot loader, without the enter-ISP report.
TEST_F(FirmwareVerbs, AnUpgradeCutOffLeavesTheBootLoaderWhichTheUpgradeVerbFinishes) {
    oldMouse();
    // The reference upgrade runs on a copy, so the main state file still holds firmware 24 for the
    // run that gets cut off.
    std::filesystem::copy_file(state(), state("reference.state"));
    const auto reference =
        runTool({virtualMouse("reference.state"), "--trace", "firmware", "upgrade", "--yes"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // The reference trace gives the number of reports sent before the Return User Mode report.
    const int returnUserMode = reportsBefore(reference.err, "> 00 07 aa 55");
    ASSERT_GT(returnUserMode, 2558);
    {
        Json document = Json::parse(std::ifstream(state()));
        // The fault is set by editing the state file's JSON: the mouse is unplugged after that
        // many reports, that is, just before Return User Mode would be sent.
        document["faults"]["unplug_after_reports"] = returnUserMode;
        std::ofstream(state()) << document.dump(2);
    }
    const auto cutOff = runTool({virtualMouse(), "firmware", "upgrade", "--yes"});
    EXPECT_EQ(cutOff.exitCode, 1);
    EXPECT_THAT(cutOff.err, HasSubstr("upgrade error !!"));

    for (const std::vector<std::string>& verb :
         {std::vector<std::string>{"show"}, {"list"}, {"--json", "list"}, {"read", "0", "4"}}) {
        std::vector<std::string> args{virtualMouse()};
        args.insert(args.end(), verb.begin(), verb.end());
        const auto found = runTool(args);
        EXPECT_EQ(found.exitCode, 3) << verb.back();
        EXPECT_THAT(found.err, HasSubstr("The mouse is in its boot loader: a firmware upgrade did "
                                         "not finish"))
            << verb.back();
        EXPECT_THAT(found.err, HasSubstr("Run `tq58nctl firmware upgrade`")) << verb.back();
    }

    // Without --yes and with nothing typed, the upgrade is declined even on the boot loader.
    const auto declined = runTool({virtualMouse(), "firmware", "upgrade"});  // nothing typed
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_THAT(declined.err, HasSubstr("The firmware was not upgraded."));

    const auto finished =
        runTool({virtualMouse(), "--trace", "--json", "firmware", "upgrade", "--yes"});
    ASSERT_EQ(finished.exitCode, 0) << finished.err;
    // The enter-ISP report must not be sent, since the mouse is already in its boot loader.
    EXPECT_THAT(finished.err, Not(HasSubstr("> 00 fd 04 e4 4c bb 52 67 ea")));  // enter ISP
    const Json document = Json::parse(finished.out);
    EXPECT_EQ(document["from_boot_loader"], true);
    // The boot loader reports no firmware version, so the version before the upgrade is null.
    EXPECT_EQ(document["firmware_version_before"], nullptr);
    EXPECT_EQ(document["firmware_version"], 26);

    const auto shown = runTool({virtualMouse(), "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("firmware 26,"));
}

TEST_F(FirmwareVerbs, WithoutAMouseOrABootLoaderTheUpgradeFindsNoMouse) {
    ASSERT_EQ(runTool({"virtual", "init", state()}).exitCode, 0);
    {
        Json document = Json::parse(std::ifstream(state()));
        // With the unplug count at 0 the mouse is gone before the first report, so neither the
        // mouse nor a boot loader is found and the exit code is 3.
        document["faults"]["unplug_after_reports"] = 0;
        std::ofstream(state()) << document.dump(2);
    }
    const auto result = runTool({virtualMouse(), "firmware", "upgrade", "--yes"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("No device !!"));
}

}  // namespace
}  // namespace tq58n::test
