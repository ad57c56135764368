/*
 * Connects a QSystemTrayIcon and its menu to TrayClicks. Host activations are mapped to
 * TrayActivation and passed to TrayClicks; a ShowMainWindow result calls that handler, and its
 * delayed timer callback opens the menu at the pointer. Menu texts are reloaded from the text
 * tables each time the menu opens, and each action reports its command to the command handler.
 */
#include "ui/tray_icon.h"

#include <QCursor>

#include "ui/skin_painter.h"

namespace tq58n::ui {
namespace {

// Unknown reasons map to nothing, and activated ignores them.
std::optional<TrayActivation> activationOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return TrayActivation::Trigger;
        case QSystemTrayIcon::Context:
            return TrayActivation::Context;
        case QSystemTrayIcon::DoubleClick:
            return TrayActivation::DoubleClick;
        case QSystemTrayIcon::MiddleClick:
            return TrayActivation::MiddleClick;
        case QSystemTrayIcon::Unknown:
            break;
    }
    return std::nullopt;
}

}  // namespace

// settings_ is created from menu_ in the initializer list, which works because menu_ is declared,
// and so built, before it.
TrayIcon::TrayIcon(const texts::TextTables& texts, const Skin& skin, device::Scheduler& scheduler,
                   Handlers handlers, QObject* parent)
    : QObject(parent),
      texts_(texts),
      handlers_(std::move(handlers)),
      icon_(skin.icon()),
      settings_(menu_.addAction(QString())),
      quit_(nullptr),
      clicks_(scheduler, [this] { openMenu(); }) {
    // The separator is added before Quit, so it stands between the two items.
    menu_.addSeparator();
    quit_ = menu_.addAction(QString());
    // The actions start with empty texts and get their texts here.
    refreshTexts();
    icon_.setToolTip(
        QString::fromLatin1(kTrayToolTip.data(), static_cast<qsizetype>(kTrayToolTip.size())));
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
    connect(settings_, &QAction::triggered, this, [this] {
        if (handlers_.command) handlers_.command(TrayCommand::Settings);
    });
    connect(quit_, &QAction::triggered, this, [this] {
        if (handlers_.command) handlers_.command(TrayCommand::Quit);
    });
}

void TrayIcon::refreshTexts() {
    const auto items = trayMenu(texts_);
    settings_->setText(qs(items[0].text));
    quit_->setText(qs(items[1].text));
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    const std::optional<TrayActivation> activation = activationOf(reason);
    // A middle click still reaches TrayClicks, which finds no events for it.
    if (!activation) return;
    if (clicks_.onActivated(*activation) == TrayAction::ShowMainWindow &&
        handlers_.showMainWindow) {
        handlers_.showMainWindow();
    }
}

void TrayIcon::openMenu() {
    refreshTexts();
    // The menu opens where the pointer is when the timer fires, not where the click happened.
    menu_.popup(QCursor::pos());
    menu_.activateWindow();
}

}  // namespace tq58n::ui
