#include "cli/firmware_upgrade.h"

#include <iostream>
#include <iterator>

#include "device/sleeper.h"
#include "files/whole_file.h"
#include "firmware/boot_loader_search.h"
#include "firmware/image_resource.h"
#include "firmware/isp_programmer.h"
#include "firmware/too_old_flow.h"

namespace tq58n::cli {

namespace {

// Far above any image the loader accepts (0x6400 bytes), so that a wrong file given by mistake
// is not read whole.
constexpr std::size_t kLargestImageFile = 1 << 20;

// The upgrade dialog on a terminal: the bar on standard error, the messages kept for the end.
class TerminalUpgradeView final : public firmware::UpgradeView {
public:
    TerminalUpgradeView(const Reporter& reporter, std::vector<std::string>& messages)
        : reporter_(reporter), messages_(messages) {}

    void setProgressRange(int maximum) override { maximum_ = maximum > 0 ? maximum : 1; }
    void setProgress(int position) override {
        // Polled every millisecond: draw only what changed.
        if (position == drawn_) return;
        drawn_ = position;
        reporter_.progress("Upgrading", static_cast<double>(position) / maximum_);
    }
    void showMessage(const std::string& text) override {
        reporter_.endProgress();
        messages_.push_back(text);
    }

private:
    const Reporter& reporter_;
    std::vector<std::string>& messages_;
    int maximum_ = 1;
    int drawn_ = -1;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path,
                                                       std::string& error) {
    files::WholeFile file = files::readRegularFile(path, kLargestImageFile);
    if (file.error == files::ReadError::TooLarge) {
        error = "'" + path + "' is far too large to be a firmware image.";
        return std::nullopt;
    }
    if (!file.ok()) {
        error = "Cannot read the firmware image '" + path + "': " + file.reason + ".";
        return std::nullopt;
    }
    return std::move(file.bytes);
}

firmware::ImageSource imageSource(std::optional<std::vector<std::uint8_t>> fileImage) {
    if (!fileImage) return firmware::ReadImageResource;
    return [image = std::move(*fileImage)](std::vector<std::uint8_t>& buffer) {
        buffer.assign(image.begin(), image.end());
        buffer.resize(image.size() + 2, 0);
        return image.size();
    };
}

firmware::UpgradeResult runUpgradeDialog(Session& session, const Reporter& reporter,
                                         const texts::TextTables& texts,
                                         const firmware::ImageSource& image,
                                         std::vector<std::string>& messages, bool inBootLoader) {
    firmware::IspProgrammer programmer(session.backend(), session.link().sleeper());
    TerminalUpgradeView view(reporter, messages);
    firmware::UpgradeSettings settings;
    if (inBootLoader) settings = firmware::bootLoaderTarget(settings);
    settings.virtualTarget = session.isVirtual();
    // The dialog polls the programmer while the programmer's thread talks to the mouse: its
    // waits run beside the exchanges' pauses, not after them. Its pause before the success
    // message comes after the last exchange and before the mouse is searched again, so it is
    // one of the mouse's pauses (and the trace shows it).
    const firmware::UpgradeResult result = firmware::runUpgrade(
        {programmer, view, session.untracedSleeper(), texts, &session.link().sleeper()}, settings,
        image);
    reporter.endProgress();
    return result;
}

bool upgradeTooOldFirmware(ConfiguredMouse& mouse, const Reporter& reporter,
                           std::function<void()> search) {
    Session& session = mouse.session;
    const int version = session.connection().identity().firmwareVersion;
    if (!mouse.ui.askYesNo("The mouse's firmware (version " + std::to_string(version) +
                               ") must be upgraded before the mouse can be configured. "
                               "Upgrade it now?",
                           mouse.texts.upgradeStr[4]))
        return false;

    bool endedWithOk = false;
    // The flow's message boxes are the front end's: Enter for OK, or a second's pause with --yes.
    firmware::FirmwareTooOldFlow flow(
        {session.connection(), session.discovery(), mouse.ui, mouse.scheduler,
         session.link().sleeper(), mouse.texts},
        [&] {
            std::vector<std::string> shown;
            const firmware::UpgradeResult result =
                runUpgradeDialog(session, reporter, mouse.texts, imageSource(std::nullopt), shown);
            for (const std::string& text : shown) std::cerr << text << '\n';
            endedWithOk =
                result.endedWithOk() && result.outcome == firmware::UpgradeOutcome::Succeeded;
            return result.endedWithOk();
        },
        std::move(search));
    flow.run();
    return endedWithOk;
}

}  // namespace tq58n::cli
