// "Reset": the mouse goes back to its reset image and the PC-side profile settings are cleared.

#include "config/config_image.h"
#include "config/configuration_sync.h"

namespace tq58n::config {

bool ConfigurationSync::confirmReset() {
    if (!s_.connection.connected()) return false;
    if (!s_.questions.askYesNo(s_.texts.msgStr[texts::msg::kResetQuestion],
                               s_.texts.buttonStr[3])) {
        return false;
    }
    s_.model.update(model_change::kApplications, [this](ConfigurationModel& model) {
        for (int p = 0; p < layout::kProfileCount; ++p) {
            model.profiles[static_cast<std::size_t>(p)].application = {
                texts::defaultProfileName(s_.texts, p), "", false};
        }
    });
    if (saveSettings_) saveSettings_();
    // Pending writes would put old values over the reset image. The lift-off write is dropped
    // as well, for the same reason.
    for (const int id : {timer::kDpiWrite, timer::kReportRateWrite, timer::kAngleSnappingWrite,
                         timer::kLiftWrite}) {
        s_.scheduler.cancel(id);
    }
    dpiDirty_.fill(false);
    s_.events.showProgress(0);
    return true;
}

void ConfigurationSync::writeResetImage() {
    const auto image = resetImage();
    // Clears the marker that the memory size probe leaves at the top of each candidate size.
    for (const std::uint16_t top : {0x1FFF, 0x3FFF, 0x7FFF}) s_.commands.WriteByte(top, 0);
    for (int p = 0; p < layout::kProfileCount; ++p) {
        s_.commands.setProfileColour(p, kResetColours[static_cast<std::size_t>(p)]);
    }
    for (std::size_t address = 0; address < image.size(); address += layout::kConfigReadPiece) {
        s_.events.showProgress(static_cast<double>(address) / static_cast<double>(image.size()));
        s_.commands.WriteBlock(static_cast<std::uint32_t>(address),
                               std::span(image).subspan(address, layout::kConfigReadPiece));
    }
    s_.commands.applyConfiguration();
    s_.sleeper.sleepMs(10);
    LoadConfiguration();
    s_.events.hideProgress();
}

bool ConfigurationSync::Reset() {
    if (!confirmReset()) return false;
    writeResetImage();
    return true;
}

}  // namespace tq58n::config
