#pragma once
// The tray icon and its menu over TrayClicks: a double click shows the main window, a single
// click opens the menu ("Settings", "Quit") a little later at the pointer. The program does not
// depend on it: without a tray host the icon simply does not appear.

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

#include "device/scheduler.h"
#include "texts/text_tables.h"
#include "ui/skin.h"
#include "ui/state/tray_clicks.h"
#include "ui/state/tray_menu.h"

namespace tq58n::ui {

class TrayIcon : public QObject {
public:
    struct Handlers {
        std::function<void()> showMainWindow;  // the double click
        std::function<void(TrayCommand)> command;
    };

    TrayIcon(const texts::TextTables& texts, const Skin& skin, device::Scheduler& scheduler,
             Handlers handlers, QObject* parent = nullptr);

    void show() { icon_.show(); }
    void hide() { icon_.hide(); }
    static bool hostAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    // What the tray host reported.
    void activated(QSystemTrayIcon::ActivationReason reason);
    // Timer 10: the menu with the current texts, at the pointer.
    void openMenu();

    const TrayClicks& clicks() const { return clicks_; }
    QMenu& menu() { return menu_; }
    QSystemTrayIcon& icon() { return icon_; }

private:
    void refreshTexts();

    const texts::TextTables& texts_;
    Handlers handlers_;
    QSystemTrayIcon icon_;
    QMenu menu_;
    QAction* settings_;
    QAction* quit_;
    TrayClicks clicks_;
};

}  // namespace tq58n::ui
