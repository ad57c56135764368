/*
 * Turns each Qt input event into a call on MainWindowState and handles the WindowResponse that
 * comes back in respond(): an intent is carried out, a redraw is requested, the tooltip timer is
 * started when needed, and the cursor follows the state. carryOut() dispatches the intent variant;
 * a few cases are handled here and the rest go to WindowActions. Painting and every state call
 * read a WindowFacts snapshot built from the fields the owner sets. The file of a dropped PC macro
 * is held in droppedMacroFile_ only while the drop is being handled.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMimeData>
#include <QPainter>
#include <QWindow>

#include "ui/drag_format.h"
#include "ui/main_window_paint.h"
#include "ui/state/areas.h"
#include "ui/state/window_texts.h"

namespace tq58n::ui {
namespace {

// Lets std::visit take one lambda per intent type: each lambda's call operator is brought into one
// class, so overload resolution picks the lambda by the intent's type.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The state works in float widget-local coordinates, so Qt's double positions are narrowed here.
Point pointOf(const QPointF& p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// The part of the title bar that moves the window.
bool inTitleBar(const QPointF& p) {
    // For example (100, 30) is in the strip and starts a move, while (850, 30) and (100, 50) are
    // not.
    return p.y() < 44 && p.x() < 820;
}

// Space, Return and Enter all mean Activate. Tab and Backtab are handled elsewhere. Any other key
// gives nothing, so keyPressEvent passes it on to QWidget.
std::optional<Key> keyOf(int key) {
    switch (key) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Activate;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Right:
            return Key::Right;
        case Qt::Key_Up:
            return Key::Up;
        case Qt::Key_Down:
            return Key::Down;
        case Qt::Key_Home:
            return Key::Home;
        case Qt::Key_End:
            return Key::End;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Both dialogs take this window as their Qt parent, so Qt deletes them together with it.
MainWindow::MainWindow(const texts::TextTables& texts, const Skin& skin, WindowActions& actions,
                       device::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      texts_(texts),
      skin_(skin),
      actions_(actions),
      state_(texts),
      textDialog_(new TextDialogWindow(scheduler, texts, skin, this)),
      buttonDialog_(new ButtonDialogWindow(texts, skin, this)) {
    setWindowTitle(QStringLiteral("KALDOR TQ-58N"));
    setWindowIcon(skin.icon());
    setFixedSize(static_cast<int>(kMainWindowWidth), static_cast<int>(kMainWindowHeight));
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // With this attribute Qt does not clear the background before paintEvent, so the painting has
    // to cover the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    toolTipTimer_.setInterval(kToolTipTickMs);
    // The timer ticks only while the state reports a running tooltip timer. It stops itself after
    // the last tick, and respond() starts it again.
    connect(&toolTipTimer_, &QTimer::timeout, this, [this] {
        respond(state_.toolTipTick());
        if (!state_.toolTip().timerRunning()) toolTipTimer_.stop();
    });
}

MainWindow::~MainWindow() = default;

WindowFacts MainWindow::facts() const {
    WindowFacts f{model_, revision_, mouse_};
    f.busy = busy_;
    f.osd = osd_;
    f.disableAcceleration = disableAcceleration_;
    // Either dialog being open counts here.
    f.textDialogVisible = textDialog_->isVisible() || buttonDialog_->isVisible();
    return f;
}

void MainWindow::setModel(config::ConfigurationModel model, std::uint64_t revision) {
    model_ = std::move(model);
    revision_ = revision;
    update();
}

void MainWindow::setMouse(std::optional<device::MouseIdentity> mouse) {
    mouse_ = mouse;
    update();
}

void MainWindow::setBusy(bool busy) {
    busy_ = busy;
    update();
}

void MainWindow::setSettings(bool osd, bool disableAcceleration) {
    osd_ = osd;
    disableAcceleration_ = disableAcceleration;
    update();
}

void MainWindow::setFocusSource(std::string source) {
    focusSource_ = std::move(source);
    // A hidden window or another page skips the redraw; the value is stored anyway and painted at
    // the next redraw.
    if (isVisible() && state_.page() == kOtherPage) update();
}

void MainWindow::setStatusValue(int value) {
    statusValue_ = value;
    if (isVisible() && state_.page() == kOtherPage) update();
}

void MainWindow::setProgress(std::optional<double> fraction) {
    progress_ = fraction;
    update();
}

void MainWindow::bringToFront() {
    // Only the minimised flag is cleared; the other state flags are kept and the active flag is
    // added.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    update();
}

void MainWindow::hideToTray() {
    hide();
    // The function list is marked hidden along with the window.
    actions_.setFunctionListShown(false);
    actions_.hiddenToTray();
}

void MainWindow::respond(const WindowResponse& response) {
    // The intent runs first, so the timer check and the cursor below see the state after it.
    // update() only schedules a repaint.
    if (response.intent) carryOut(*response.intent);
    if (response.redraw) update();
    if (state_.toolTip().timerRunning() && !toolTipTimer_.isActive()) toolTipTimer_.start();
    updateCursor();
}

void MainWindow::updateCursor() {
    switch (state_.cursor(facts())) {
        case CursorShape::Hand:
            setCursor(Qt::PointingHandCursor);
            break;
        case CursorShape::DropAccept:
            setCursor(Qt::DragCopyCursor);
            break;
        case CursorShape::DropRefuse:
            setCursor(Qt::ForbiddenCursor);
            break;
        case CursorShape::Arrow:
            unsetCursor();
            break;
    }
}

void MainWindow::askRestore() {
    const Question question = restoreQuestion(texts_);
    TextDialogFields fields;
    fields.mode = DialogMode::Question;
    fields.caption = question.caption;
    fields.message = question.text;
    // Runs when the dialog closes; only OK restores.
    textDialog_->openWith(fields, [this](DialogResult result, const TextDialogFields&) {
        if (result == DialogResult::Ok) actions_.restore();
    });
}

void MainWindow::carryOut(const Intent& intent) {
    // Toggles read the current value from the model copy and ask for the opposite. The copy itself
    // changes only when the owner calls setModel again.
    const config::ConfigurationModel& m = model_;
    std::visit(
        Overloaded{
            [&](const intent::SelectPage& i) {
                if (i.functionList == intent::FunctionList::Hide) {
                    actions_.setFunctionListShown(false);
                } else if (i.functionList == intent::FunctionList::ShowAgain) {
                    actions_.setFunctionListShown(true);
                }
            },
            [&](const intent::HideToTray&) { hideToTray(); },
            [&](const intent::Minimise&) { showMinimized(); },
            [&](const intent::ToggleXyIndependent&) {
                actions_.setXyIndependent(!m.xyIndependent);
            },
            [&](const intent::ToggleAngleSnapping&) {
                actions_.setAngleSnapping(!m.angleSnapping);
            },
            [&](const intent::Backup&) { actions_.backup(); },
            [&](const intent::Restore&) { askRestore(); },
            [&](const intent::Reset&) { actions_.reset(); },
            [&](const intent::ShowFunctionList&) { actions_.setFunctionListShown(true); },
            [&](const intent::OpenMacroEditor&) { actions_.openMacroEditor(); },
            [&](const intent::ToggleOsd&) { actions_.setOsd(!osd_); },
            [&](const intent::ToggleDisableAcceleration&) {
                actions_.setDisableAcceleration(!disableAcceleration_);
            },
            [&](const intent::AutoAdjustLift&) { actions_.autoAdjustLift(); },
            [&](const intent::ManualAdjustLift&) { actions_.manualAdjustLift(); },
            [&](const intent::SelectProfile& i) { actions_.clickProfile(i.profile); },
            [&](const intent::ToggleProfileEnabled& i) {
                // The current disabled flag is passed as the new enabled value: a disabled profile
                // (true) is asked to be enabled (true), and an enabled one (false) is asked to be
                // disabled.
                const bool disabled = m.profiles[static_cast<std::size_t>(i.profile)].disabled;
                actions_.setProfileEnabled(i.profile, disabled);
            },
            [&](const intent::ToggleApplication& i) {
                const auto& app = m.profiles[static_cast<std::size_t>(i.profile)].application;
                actions_.setApplicationEnabled(i.profile, !app.enabled);
            },
            [&](const intent::ChooseApplication& i) { actions_.chooseApplication(i.profile); },
            [&](const intent::ReplaceApplication& i) { actions_.chooseApplication(i.profile); },
            [&](const intent::OpenButtonSettings& i) {
                actions_.openButtonSettings(i.profile, i.button);
            },
            [&](const intent::SelectDpiLevel& i) { actions_.clickDpiLevel(i.level); },
            [&](const intent::ToggleDpiLevel& i) { actions_.toggleDpiLevelMask(i.level); },
            [&](const intent::DragDpi& i) { actions_.dragDpi(i.level, i.axis, i.step); },
            [&](const intent::DragReportRate& i) { actions_.dragReportRate(i.position); },
            [&](const intent::DragLift& i) { actions_.dragLift(i.distance); },
            [&](const intent::AssignDropped& i) {
                // The field is filled only inside dropEvent. Empty means a plain assignment;
                // otherwise the macro file is assigned instead of the dragged assignment.
                if (droppedMacroFile_.empty()) {
                    actions_.applyAssignment(i.profile, i.button, i.assignment);
                } else {
                    actions_.assignMacroFile(i.profile, i.button, droppedMacroFile_);
                }
            },
        },
        intent);
}

void MainWindow::focusElement(Element element) {
    // Walk the focus until it reaches the element (or has gone round once).
    const WindowFacts f = facts();
    // The loop is capped at 64 Tabs, so an element that is not on the page ends the walk instead
    // of looping forever.
    for (int step = 0; step < 64 && state_.focused() != element; ++step) {
        respond(state_.keyPressed(Key::Tab, f));
    }
}

void MainWindow::activateFocused() {
    respond(state_.keyPressed(Key::Activate, facts()));
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SkinPainter sp(painter, skin_);
    const WindowFacts f = facts();
    // All painters share one snapshot of facts and state for this frame.
    PaintContext context{sp, texts_, f, state_, statusValue_, progress_, focusSource_};
    paintFrame(context);
    // A page outside the three known ones draws only the frame, the controls and the tooltip.
    switch (state_.page()) {
        case kButtonPage:
            paintButtonPage(context);
            break;
        case kDpiPage:
            paintDpiPage(context);
            break;
        case kOtherPage:
            paintOtherPage(context);
            break;
        default:
            break;
    }
    // Controls and the tooltip come after the page so they are drawn on top of it.
    paintControls(context);
    paintToolTip(context);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The state sees the press first. A system move starts only when the state did not record a
    // press on an element and the point is in the title strip.
    const WindowResponse response = state_.buttonPressed(pointOf(event->position()), facts());
    if (!state_.pressed() && inTitleBar(event->position()) && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
    }
    respond(response);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    respond(state_.pointerMoved(pointOf(event->position()), facts()));
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    respond(state_.buttonReleased(pointOf(event->position()), facts()));
}

// Without this, the second click of a quick pair would be lost to the state.
void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void MainWindow::leaveEvent(QEvent*) {
    respond(state_.pointerLeft());
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape takes the same route as closing: hide, or quit once the lifecycle says so.
    if (event->key() == Qt::Key_Escape) {
        cancelRequested();
        return;
    }
    if (event->key() == Qt::Key_Backtab) {
        respond(state_.keyPressed(Key::BackTab, facts()));
        return;
    }
    const std::optional<Key> key = keyOf(event->key());
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    respond(state_.keyPressed(*key, facts()));
}

// Returning true keeps Qt from moving focus to child widgets; Tab and Backtab walk the state's own
// focus order instead.
bool MainWindow::focusNextPrevChild(bool next) {
    respond(state_.keyPressed(next ? Key::Tab : Key::BackTab, facts()));
    return true;
}

void MainWindow::cancelRequested() {
    const WindowAction action =
        lifecycle_ ? lifecycle_->cancelRequested() : WindowAction::HideToTray;
    if (action == WindowAction::EndMainLoop) {
        QCoreApplication::quit();
    } else {
        hideToTray();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is accepted only when the lifecycle ends the main loop. Otherwise it is ignored,
    // so the window only hides and the program keeps running.
    if (lifecycle_ && lifecycle_->cancelRequested() == WindowAction::EndMainLoop) {
        event->accept();
        return;
    }
    event->ignore();
    hideToTray();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag whose data holds no assignment is never accepted, so the window refuses it.
    const auto item = decodeAssignment(event->mimeData());
    if (!item) return;
    event->acceptProposedAction();
    respond(state_.itemDragged(pointOf(event->position()), *item, facts()));
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    const auto item = decodeAssignment(event->mimeData());
    if (!item) return;
    respond(state_.itemDragged(pointOf(event->position()), *item, facts()));
    // Acceptance is decided again at each move from the state's drop state, so the pointer shows
    // where a drop would land.
    if (state_.dropState() == DropState::Accept) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent*) {
    respond(state_.dragLeft());
}

void MainWindow::dropEvent(QDropEvent* event) {
    const auto item = decodeAssignment(event->mimeData());
    if (!item) return;
    // The file is set before the state handles the drop so that carryOut's AssignDropped sees it.
    // It is cleared right after, so later drops start empty.
    droppedMacroFile_ = decodeMacroFile(event->mimeData());
    respond(state_.itemDropped(pointOf(event->position()), *item, facts()));
    droppedMacroFile_.clear();
    event->acceptProposedAction();
}

}  // namespace tq58n::ui
