// firmware check, firmware upgrade: the firmware image and the boot-loader upgrade.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/firmware_upgrade.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "firmware/boot_loader_search.h"
#include "firmware/firmware_image.h"
#include "firmware/isp_status.h"
#include "firmware/stand_in_image.h"
#include "firmware/upgrade_settings.h"

namespace tq58n::cli {

namespace {

// Two lowercase hex digits per byte, separated by single spaces: {0x01, 0xab} gives "01 ab", and
// an empty span gives "". The four-byte cell holds two digits and the NUL.
std::string hexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02x", b);
        if (!text.empty()) text += ' ';
        text += cell;
    }
    return text;
}

// The image checked as the upgrade checks it before programming; the status code of a refusal.
int checkImage(std::span<const std::uint8_t> bytes, firmware::LoadedImage& image) {
    // UpgradeSettings supplies the chip name. If the image refuses that name, the check ends with
    // kUnknownChip and the bytes are never loaded. Otherwise the load's status is the result, and
    // kOk means accepted.
    const firmware::UpgradeSettings settings;
    if (!image.SetChipName(settings.chipName)) return firmware::status::kUnknownChip;
    return image.LoadFirmwareImage(bytes);
}

// Why an image was refused; for damaged code, both checksums.
std::string refusalReason(std::span<const std::uint8_t> bytes, int status) {
    namespace image = firmware::image;
    // Checksums are only examined for kImageUnusable on an image of exactly the expected size. Any
    // other status, or matching checksums, falls through to the generic status description.
    if (status == firmware::status::kImageUnusable &&
        bytes.size() == firmware::sn8f2280::kImageSize) {
        // stated is the checksum the header claims and may be absent. code is recomputed over the
        // checksummed length that follows the header.
        const auto stated = firmware::headerChecksum(bytes);
        const auto code =
            firmware::ImageChecksum(bytes.subspan(image::kHeaderSize, image::kChecksummedLength));
        // 160 bytes fit the longer of the two formatted messages below with both checksums filled
        // in.
        char text[160];
        if (!stated) {
            return "its header gives no checksum for its code (four hexadecimal digits at byte " +
                   std::to_string(image::kHeaderChecksumOffset) + ")";
        }
        if (*stated != code) {
            std::snprintf(text, sizeof text,
                          "its code sums to 0x%04x, but its header gives the checksum 0x%04x: "
                          "the image is damaged",
                          code, *stated);
            return text;
        }
    }
    return firmware::describeStatus(status);
}

// Builds the single refusal line from the path, the chip name and the reason, and returns kFailed
// through the reporter. Both check and upgrade use it, so their refusals read alike.
int refuseImage(const Reporter& reporter, const std::string& path,
                std::span<const std::uint8_t> bytes, int status) {
    return reporter.fail(kFailed, "'" + path + "' is not a firmware image for the mouse's " +
                                      firmware::UpgradeSettings{}.chipName + ": " +
                                      refusalReason(bytes, status) + ".");
}

// Reads the image, checks it just as the upgrade does, and reports what it holds. The mouse is
// never opened.
int runCheck(const std::string& path, const Reporter& reporter) {
    std::string error;
    const auto bytes = readImageFile(path, error);
    if (!bytes) return reporter.fail(kFailed, error);
    firmware::LoadedImage image;
    if (const int status = checkImage(*bytes, image); status != firmware::status::kOk)
        return refuseImage(reporter, path, *bytes, status);

    const std::optional<int> standInVersion = firmware::standin::firmwareVersionOf(image.code());
    // The chip name is shown without its last character.
    const auto chip = image.chipName().substr(0, image.chipName().size() - 1);
    if (reporter.json()) {
        nlohmann::ordered_json document = {
            {"image", path},
            {"chip", chip},
            {"size", bytes->size()},
            {"boot_loader_version", image.bootLoaderVersion()},
            {"code_option", image.codeOption()},
            {"checksum", image.checksum()},
            {"stand_in", standInVersion.has_value()},
        };
        if (standInVersion) document["firmware_version"] = *standInVersion;
        reporter.document(document);
        return kSuccess;
    }
    // Eight bytes fit "0x", four digits and the NUL.
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "0x%04x", image.checksum());
    std::string text = "Image:               " + path + "\nChip:                " + chip +
                       "\nSize:                " + std::to_string(bytes->size()) + " bytes" +
                       "\nBoot-loader version: " + hexBytes(image.bootLoaderVersion()) +
                       "\nCode option:         " + hexBytes(image.codeOption()) +
                       "\nChecksum:            " + checksum + "\n";
    if (standInVersion) {
        text += "Stand-in image with firmware version " + std::to_string(*standInVersion) +
                ": no real code, only the virtual mouse accepts it.\n";
    }
    reporter.text(text);
    return kSuccess;
}

// An empty image means the firmware the program carries. yes is the --yes flag, which answers the
// confirmation question in advance.
struct UpgradeArgs {
    std::string image;
    bool yes = false;
};

// Programs the firmware through the upgrade dialog and reports how it went; before is the
// firmware version the mouse had, nothing for a mouse found in its boot loader.
int programAndReport(Session& session, const firmware::ImageSource& image,
                     const texts::TextTables& texts, const Reporter& reporter,
                     std::optional<int> before) {
    // Before the dialog runs, the session is told the mouse is changing, the connection is marked
    // as upgrading, and its device path is cleared. upgrading is reset afterwards whatever the
    // outcome. The last dialog argument tells it the mouse was found in its boot loader, which is
    // the case when before is empty.
    session.noteMouseChanged();
    session.connection().upgrading = true;
    session.connection().setDevicePath({});
    std::vector<std::string> messages;
    const firmware::UpgradeResult result =
        runUpgradeDialog(session, reporter, texts, image, messages, !before.has_value());
    session.connection().upgrading = false;

    // Built once and appended to the Failed and NotStarted messages. Refused uses its own fixed
    // text without a status.
    const std::string detail = " (status " + std::to_string(result.status) + ": " +
                               firmware::describeStatus(result.status) + ")";
    // Only Succeeded falls through to the report. Every other outcome returns kFailed here.
    switch (result.outcome) {
        case firmware::UpgradeOutcome::Succeeded:
            break;
        case firmware::UpgradeOutcome::Failed:
            return reporter.fail(kFailed, std::string(firmware::kUpgradeErrorText) + detail);
        case firmware::UpgradeOutcome::NotStarted:
            return reporter.fail(kFailed, "The upgrade could not start" + detail + ".");
        case firmware::UpgradeOutcome::Refused:
            return reporter.fail(kFailed, firmware::kStandInRefusedText);
    }
    // The mouse comes back in user mode with its new firmware.
    const bool found = session.connect();
    const int after = session.connection().identity().firmwareVersion;
    if (reporter.json()) {
        nlohmann::ordered_json document = {{"upgraded", true},
                                           {"status", result.status},
                                           {"from_boot_loader", !before.has_value()}};
        // null when the upgrade started from the boot loader, because there was no user-mode
        // version to read.
        document["firmware_version_before"] =
            before ? nlohmann::ordered_json(*before) : nlohmann::ordered_json(nullptr);
        document["firmware_version"] = found ? nlohmann::ordered_json(after) : nullptr;
        reporter.document(document);
    } else {
        std::string text;
        // The dialog's collected messages come first in the text, followed by the version line.
        for (const std::string& message : messages) text += message + "\n";
        if (!found) {
            text += "The mouse has not come back yet.\n";
        } else if (before) {
            text += "Firmware version " + std::to_string(*before) + " -> " + std::to_string(after) +
                    ".\n";
        } else {
            text += "The mouse is back from its boot loader with firmware version " +
                    std::to_string(after) + ".\n";
        }
        reporter.text(text);
    }
    return static_cast<int>(kSuccess);
}

// The upgrade of a mouse found in user mode: entered into its boot loader, then programmed.
int upgradeMouse(Session& session, bool yes, bool standIn, const firmware::ImageSource& image,
                 const texts::TextTables& texts, const Reporter& reporter) {
    if (standIn && !session.isVirtual()) {
        return reporter.fail(
            kFailed, std::string(firmware::kStandInRefusedText) + " Give one with --image FILE.");
    }
    // More than one mouse is refused, so that the boot-loader step cannot reach a different device
    // than the one that was identified.
    if (const int mice = session.discovery().CountMice(); mice > 1) {
        return reporter.fail(kFailed, std::to_string(mice) +
                                          " mice are plugged in; unplug all but the one to "
                                          "upgrade, so that the upgrade reaches the right one.");
    }
    // Read before the upgrade so that the report can show the old and new versions side by side,
    // for example "Firmware version 3 -> 4."
    const int before = session.connection().identity().firmwareVersion;
    // --yes is passed to the front end before the question, so askYesNo can answer without
    // prompting. A refusal leaves the mouse untouched.
    session.frontEnd().setAssumeYes(yes);
    if (!session.questions().askYesNo("Upgrade the firmware of the mouse (version " +
                                          std::to_string(before) +
                                          ") now? Do not unplug the mouse while the upgrade runs.",
                                      texts.upgradeStr[4])) {
        return reporter.fail(kFailed, "The firmware was not upgraded.");
    }
    return programAndReport(session, image, texts, reporter, before);
}

int runUpgrade(const UpgradeArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const texts::TextTables texts = userTexts(options.language);
    // The image is checked before the mouse is touched.
    std::optional<std::vector<std::uint8_t>> fileImage;
    if (!args.image.empty()) {
        std::string error;
        fileImage = readImageFile(args.image, error);
        if (!fileImage) return reporter.fail(kFailed, error);
        firmware::LoadedImage image;
        if (const int status = checkImage(*fileImage, image); status != firmware::status::kOk)
            return refuseImage(reporter, args.image, *fileImage, status);
    }
    // For a file image the file bytes are tested. Otherwise the lambda, which is invoked
    // immediately, asks the carried source to fill a vector and tests that.
    const bool standIn = fileImage ? firmware::standin::isStandIn(*fileImage) : [] {
        std::vector<std::uint8_t> carried;
        imageSource(std::nullopt)(carried);
        return firmware::standin::isStandIn(carried);
    }();

    // fileImage is moved into the source here and is not read again afterwards.
    const firmware::ImageSource image = imageSource(std::move(fileImage));
    return withBackend(options, reporter, [&](Session& session) {
        if (session.connect()) {
            return upgradeMouse(session, args.yes, standIn, image, texts, reporter);
        }
        // A mouse left in its boot loader by an upgrade that did not finish: finish it.
        const std::size_t loaders = firmware::findBootLoaders(session.backend()).size();
        if (loaders == 0) return reportNoMouse(options, reporter, session);
        if (standIn && !session.isVirtual()) {
            return reporter.fail(kFailed, std::string(firmware::kStandInRefusedText) +
                                              " Give one with --image FILE.");
        }
        if (loaders > 1) {
            return reporter.fail(kFailed, std::to_string(loaders) +
                                              " mice are in their boot loader; unplug all but "
                                              "one, so that the upgrade reaches the right one.");
        }
        session.frontEnd().setAssumeYes(args.yes);
        if (!session.questions().askYesNo(
                "The mouse is in its boot loader: a firmware upgrade did not finish. Program the "
                "firmware now? Do not unplug the mouse while the upgrade runs.",
                texts.upgradeStr[4])) {
            return reporter.fail(kFailed, "The firmware was not upgraded.");
        }
        // std::nullopt marks the boot-loader path, which programAndReport passes on to the dialog
        // and to the report.
        return programAndReport(session, image, texts, reporter, std::nullopt);
    });
}

}  // namespace

void addFirmwareVerbs(CLI::App& app, Action& selected) {
    auto* firmware = app.add_subcommand("firmware", "The mouse's firmware");
    // Exactly one of check or upgrade must follow "firmware".
    firmware->require_subcommand(1);

    // Shared for the same reason as FILE in the descriptor verb: CLI11 fills it during parsing,
    // and the action reads it afterwards.
    auto imagePath = std::make_shared<std::string>();
    auto* check = firmware->add_subcommand(
        "check", "Check a firmware image as the upgrade does before programming it");
    check->add_option("IMAGE", *imagePath, "The firmware image (SN8 file)")->required();
    check->callback([&selected, imagePath] {
        selected = [imagePath](const GlobalOptions&, const Reporter& reporter) {
            return runCheck(*imagePath, reporter);
        };
    });

    // --image and --yes write into this one shared object, which the selected action receives
    // whole.
    auto args = std::make_shared<UpgradeArgs>();
    auto* upgrade = firmware->add_subcommand(
        "upgrade", "Program the firmware the program carries (or IMAGE) into the mouse");
    upgrade->add_option("--image", args->image, "Program this firmware image instead");
    upgrade->add_flag("--yes", args->yes, "Do not ask first");
    upgrade->callback([&selected, args] {
        selected = [args](const GlobalOptions& options, const Reporter& reporter) {
            return runUpgrade(*args, options, reporter);
        };
    });
}

}  // namespace tq58n::cli
