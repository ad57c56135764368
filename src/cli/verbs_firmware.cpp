// firmware check, firmware upgrade: the firmware image and the boot-loader upgrade.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/firmware_upgrade.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "firmware/firmware_image.h"
#include "firmware/isp_status.h"
#include "firmware/stand_in_image.h"
#include "firmware/upgrade_settings.h"

namespace tq58n::cli {

namespace {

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
    const firmware::UpgradeSettings settings;
    if (!image.SetChipName(settings.chipName)) return firmware::status::kUnknownChip;
    return image.LoadFirmwareImage(bytes);
}

int refuseImage(const Reporter& reporter, const std::string& path, int status) {
    return reporter.fail(kFailed, "'" + path + "' is not a firmware image for the mouse's " +
                                      firmware::UpgradeSettings{}.chipName + ": " +
                                      firmware::describeStatus(status) + ".");
}

int runCheck(const std::string& path, const Reporter& reporter) {
    std::string error;
    const auto bytes = readImageFile(path, error);
    if (!bytes) return reporter.fail(kFailed, error);
    firmware::LoadedImage image;
    if (const int status = checkImage(*bytes, image); status != firmware::status::kOk)
        return refuseImage(reporter, path, status);

    const std::optional<int> standInVersion = firmware::standin::firmwareVersionOf(image.code());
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

struct UpgradeArgs {
    std::string image;
    bool yes = false;
};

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
            return refuseImage(reporter, args.image, status);
    }
    const bool standIn = fileImage ? firmware::standin::isStandIn(*fileImage) : [] {
        std::vector<std::uint8_t> carried;
        imageSource(std::nullopt)(carried);
        return firmware::standin::isStandIn(carried);
    }();

    return withMouse(options, reporter, [&](Session& session) {
        if (standIn && !session.isVirtual()) {
            return reporter.fail(kFailed, std::string(firmware::kStandInRefusedText) +
                                              " Give one with --image FILE.");
        }
        if (const int mice = session.discovery().CountMice(); mice > 1) {
            return reporter.fail(kFailed,
                                 std::to_string(mice) +
                                     " mice are plugged in; unplug all but the one to "
                                     "upgrade, so that the upgrade reaches the right one.");
        }
        const int before = session.connection().identity().firmwareVersion;
        CliUiHost ask(reporter, args.yes);
        if (!ask.askYesNo("Upgrade the firmware of the mouse (version " + std::to_string(before) +
                              ") now? Do not unplug the mouse while the upgrade runs.",
                          texts.upgradeStr[4])) {
            return reporter.fail(kFailed, "The firmware was not upgraded.");
        }

        session.connection().upgrading = true;
        session.connection().setDevicePath({});
        std::vector<std::string> messages;
        const firmware::UpgradeResult result =
            runUpgradeDialog(session, reporter, texts, imageSource(std::move(fileImage)), messages);
        session.connection().upgrading = false;

        const std::string detail = " (status " + std::to_string(result.status) + ": " +
                                   firmware::describeStatus(result.status) + ")";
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
            nlohmann::ordered_json document = {
                {"upgraded", true}, {"status", result.status}, {"firmware_version_before", before}};
            document["firmware_version"] = found ? nlohmann::ordered_json(after) : nullptr;
            reporter.document(document);
        } else {
            std::string text;
            for (const std::string& message : messages) text += message + "\n";
            text += found ? "Firmware version " + std::to_string(before) + " -> " +
                                std::to_string(after) + ".\n"
                          : "The mouse has not come back yet.\n";
            reporter.text(text);
        }
        return static_cast<int>(kSuccess);
    });
}

}  // namespace

void addFirmwareVerbs(CLI::App& app, Action& selected) {
    auto* firmware = app.add_subcommand("firmware", "The mouse's firmware");
    firmware->require_subcommand(1);

    auto imagePath = std::make_shared<std::string>();
    auto* check = firmware->add_subcommand(
        "check", "Check a firmware image as the upgrade does before programming it");
    check->add_option("IMAGE", *imagePath, "The firmware image (SN8 file)")->required();
    check->callback([&selected, imagePath] {
        selected = [imagePath](const GlobalOptions&, const Reporter& reporter) {
            return runCheck(*imagePath, reporter);
        };
    });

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
