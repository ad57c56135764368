#pragma once
// The main window: 900 x 590 logical pixels, borderless, drawn by the program. It paints the
// model copy it was given with MainWindowState's view of the pointer, focus and page, forwards
// every input event to MainWindowState and carries out the intents that come back: its own
// (pages, hiding, minimising, the restore question) at once, the rest through WindowActions.

#include <QTimer>
#include <QWidget>
#include <optional>

#include "config/configuration_model.h"
#include "device/connection.h"
#include "device/scheduler.h"
#include "texts/text_tables.h"
#include "ui/button_dialog_window.h"
#include "ui/skin.h"
#include "ui/state/main_window_state.h"
#include "ui/state/window_lifecycle.h"
#include "ui/text_dialog_window.h"
#include "ui/window_actions.h"

namespace tq58n::ui {

class MainWindow : public QWidget {
public:
    // `scheduler` runs the text dialog's timer (the lift-off test).
    MainWindow(const texts::TextTables& texts, const Skin& skin, WindowActions& actions,
               device::Scheduler& scheduler, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window shows. Each call redraws.
    void setModel(config::ConfigurationModel model, std::uint64_t revision);
    void setMouse(std::optional<device::MouseIdentity> mouse);
    // A device read or the upgrade runs, or another dialog of the window is open.
    void setBusy(bool busy);
    void setSettings(bool osd, bool disableAcceleration);
    void setStatusValue(int value);
    // Where per-application switching learns the foreground program, shown on the Other page.
    void setFocusSource(std::string source);
    // The progress bar of long operations (backup, restore, reset, macro transfers), 0 to 1;
    // nothing hides it.
    void setProgress(std::optional<double> fraction);
    void setFunctionListOpen(bool open) { state_.setFunctionListOpen(open); }
    // Esc and closing hide to the tray until quitting has begun; without a lifecycle they always
    // hide.
    void setLifecycle(WindowLifecycle* lifecycle) { lifecycle_ = lifecycle; }

    const MainWindowState& state() const { return state_; }
    const config::ConfigurationModel& model() const { return model_; }
    WindowFacts facts() const;
    TextDialogWindow& textDialog() { return *textDialog_; }
    ButtonDialogWindow& buttonDialog() { return *buttonDialog_; }
    const texts::TextTables& texts() const { return texts_; }

    // Restores, raises, activates and redraws the window.
    void bringToFront();
    void hideToTray();
    // Carries out what a click, key or drop asked for.
    void carryOut(const Intent& intent);

    // The accessible interface's view: the elements of the page and moving the focus to one.
    void focusElement(Element element);
    // Space on the focused element.
    void activateFocused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void respond(const WindowResponse& response);
    void updateCursor();
    void askRestore();
    void cancelRequested();

    const texts::TextTables& texts_;
    const Skin& skin_;
    WindowActions& actions_;
    // The file of a PC macro while its drop is carried out.
    std::string droppedMacroFile_;
    MainWindowState state_;
    config::ConfigurationModel model_;
    std::uint64_t revision_ = 0;
    std::optional<device::MouseIdentity> mouse_;
    bool busy_ = false;
    bool osd_ = true;
    bool disableAcceleration_ = false;
    int statusValue_ = 0;
    std::optional<double> progress_;
    std::string focusSource_;
    WindowLifecycle* lifecycle_ = nullptr;
    QTimer toolTipTimer_;               // timer 7
    TextDialogWindow* textDialog_;      // a child window
    ButtonDialogWindow* buttonDialog_;  // a child window
};

}  // namespace tq58n::ui
