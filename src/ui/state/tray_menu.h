#pragma once
// The tray icon's tool tip and menu: "Settings" shows the main window, "Quit" ends the program.
// The item texts are the "menu_str" texts, read each time the menu opens.

#include <array>
#include <string>
#include <string_view>

#include "texts/text_tables.h"

namespace tq58n::ui {

inline constexpr std::string_view kTrayToolTip = "KALDOR TQ-58N";

enum class TrayCommand { Settings = 32771, Quit = 32772 };

struct TrayMenuItem {
    TrayCommand command = TrayCommand::Settings;
    std::string text;
};

// In menu order; a separator stands between the two.
std::array<TrayMenuItem, 2> trayMenu(const texts::TextTables& texts);

}  // namespace tq58n::ui
