/*
 * Pairs the first two menu_str texts with the Settings and Quit commands.
 */
#include "ui/state/tray_menu.h"

namespace tq58n::ui {

std::array<TrayMenuItem, 2> trayMenu(const texts::TextTables& texts) {
    return {{{TrayCommand::Settings, texts.menuStr[0]}, {TrayCommand::Quit, texts.menuStr[1]}}};
}

}  // namespace tq58n::ui
