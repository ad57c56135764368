/*
 * Builds main-window strings from the text tables.
 */
#include "ui/state/window_texts.h"

namespace tq58n::ui {

std::string versionLine(const texts::TextTables& texts, std::optional<int> firmwareVersion,
                        std::string_view softwareVersion) {
    std::string line = texts.versionStr + ":" + std::string(softwareVersion);
    // Without a firmware version, the line ends after the software version.
    if (!firmwareVersion) return line;
    // Only firmware value 25 shows as 1.1; any other value, for example 24, shows as 1.0.
    const int minor = *firmwareVersion == 25 ? 1 : 0;
    return line + " , " + texts.firmwareStr + ":1." + std::to_string(minor);
}

Question restoreQuestion(const texts::TextTables& texts) {
    return {texts.buttonStr[texts::caption::kRestore], texts.msgStr[texts::msg::kRestoreQuestion]};
}

std::string noDeviceText(const texts::TextTables& texts) {
    return texts.msgStr[texts::msg::kNoDevice];
}

}  // namespace tq58n::ui
