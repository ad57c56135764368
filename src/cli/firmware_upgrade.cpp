#include "cli/firmware_upgrade.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "device/sleeper.h"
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

// The flow's message boxes on a terminal. A box is closed with OK; without --yes that is
// Enter, with --yes the next count follows after a second, so that a repeated message does not
// flood the terminal.
class FlowMessages final : public config::UiHost {
public:
    FlowMessages(bool assumeYes, device::Sleeper& sleeper)
        : assumeYes_(assumeYes), sleeper_(sleeper) {}

    void showMessage(const std::string& text, const std::string& caption) override {
        std::string shown = text;
        for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;)
            shown.replace(at, 2, "\n");
        std::cerr << caption << ": " << shown << '\n';
        if (assumeYes_) {
            if (shown_++ > 0) sleeper_.sleepMs(1000);
            return;
        }
        std::cerr << "Press Enter for OK. " << std::flush;
        std::string line;
        std::getline(std::cin, line);
    }

private:
    bool assumeYes_;
    device::Sleeper& sleeper_;
    int shown_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path,
                                                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read the firmware image '" + path + "'.";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kLargestImageFile) {
            error = "'" + path + "' is far too large to be a firmware image.";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "Cannot read the firmware image '" + path + "'.";
        return std::nullopt;
    }
    return bytes;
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
                                         std::vector<std::string>& messages) {
    device::Sleeper& sleeper = session.link().sleeper();
    firmware::IspProgrammer programmer(session.backend(), sleeper);
    TerminalUpgradeView view(reporter, messages);
    firmware::UpgradeSettings settings;
    settings.virtualTarget = session.isVirtual();
    const firmware::UpgradeResult result =
        firmware::runUpgrade({programmer, view, sleeper, texts}, settings, image);
    reporter.endProgress();
    return result;
}

bool upgradeTooOldFirmware(ConfiguredMouse& mouse, const Reporter& reporter, bool assumeYes,
                           std::function<void()> search) {
    Session& session = mouse.session;
    const int version = session.connection().identity().firmwareVersion;
    if (!mouse.ui.askYesNo("The mouse's firmware (version " + std::to_string(version) +
                               ") must be upgraded before the mouse can be configured. "
                               "Upgrade it now?",
                           mouse.texts.upgradeStr[4]))
        return false;

    FlowMessages messages(assumeYes, session.link().sleeper());
    bool endedWithOk = false;
    firmware::FirmwareTooOldFlow flow(
        {session.connection(), session.discovery(), messages, mouse.scheduler,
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
