#pragma once
// Texts of the main window made of the text tables: the version line, the no-mouse message,
// the restore question.

#include <optional>
#include <string>
#include <string_view>

#include "texts/text_tables.h"

namespace tq58n::ui {

// The software version the window shows.
inline constexpr std::string_view kSoftwareVersion = "1.1a";

// Without a mouse "Software version:1.1a"; with one "Software version:1.1a , Firmware
// version:1.0", whose minor number is 1 only for firmware version value 25.
std::string versionLine(const texts::TextTables& texts, std::optional<int> firmwareVersion,
                        std::string_view softwareVersion = kSoftwareVersion);

// The question asked before a restore: caption "Restore", text "Current setting will be
// overwritten !! continue?".
struct Question {
    std::string caption;
    std::string text;
};
Question restoreQuestion(const texts::TextTables& texts);

// "No device !!", shown instead of the mouse's settings while no mouse is connected.
std::string noDeviceText(const texts::TextTables& texts);

}  // namespace tq58n::ui
