/*
 * Draws and drives the upgrade progress dialog. UpgradeWindow holds the range, the position and
 * the message, and, once the run has ended, the DialogWait. OK, Return/Enter, reject while the
 * outcome is shown, or closeRequest finishes that wait with 1. UpgradeWindowView is used on the
 * device thread: it posts each range and each changed position to the window through queued calls
 * guarded by a QPointer. It only keeps the last message for its caller.
 */
#include "ui/upgrade_window.h"

#include <QKeyEvent>

#include "ui/skin_painter.h"
#include "ui/text_dialog_window.h"

namespace tq58n::ui {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 200;
// Inset 30 pixels on each side: 420 wide at y 112.
const QRectF kBar(30, 112, kWidth - 60, 14);

}  // namespace

UpgradeWindow::UpgradeWindow(const texts::TextTables& texts, const Skin& skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), texts_(texts), skin_(skin) {
    setFixedSize(kWidth, kHeight);
    setAccessibleName(qs(texts.upgradeStr[4]));
}

void UpgradeWindow::begin() {
    // A wait left from an earlier run is dropped, so OK is not drawn during a new run.
    wait_.reset();
    maximum_ = 100;
    position_ = 0;
    text_ = qs(texts_.upgradeStr[2]);
    if (parentWidget() != nullptr && parentWidget()->isVisible()) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    // open() shows the dialog window-modal.
    open();
    raise();
    activateWindow();
    update();
}

void UpgradeWindow::setRange(int maximum) {
    // Zero or negative becomes 1, so the paint's position/maximum never divides by zero.
    maximum_ = maximum > 0 ? maximum : 1;
    update();
}

void UpgradeWindow::setProgress(int position) {
    position_ = position;
    update();
}

void UpgradeWindow::showOutcome(const std::string& text, std::shared_ptr<app::DialogWait> wait) {
    // An empty text keeps the current message.
    if (!text.empty()) text_ = qs(text);
    wait_ = std::move(wait);
    // An already closed window ends at once, which finishes the wait so the device thread does not
    // block.
    if (!isVisible()) {
        end();
        return;
    }
    update();
}

void UpgradeWindow::closeRequest() {
    end();
}

void UpgradeWindow::end() {
    // exchange clears wait_ first, so each wait is finished at most once even if end() runs again.
    if (auto wait = std::exchange(wait_, nullptr)) wait->finish(1);
    if (isVisible()) QDialog::done(Accepted);
}

void UpgradeWindow::reject() {
    // The upgrade cannot be cancelled; only its outcome is closed.
    if (wait_) end();
}

QRectF UpgradeWindow::okRect() const {
    // Right edge 30 from the side: x 354, y 150, 96 by 32.
    return {kWidth - 30 - 96.0, kHeight - 50.0, 96, 32};
}

void UpgradeWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (wait_ && okRect().contains(event->position())) end();
}

void UpgradeWindow::keyPressEvent(QKeyEvent* event) {
    if (wait_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        end();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpgradeWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SkinPainter sp(p, skin_);
    const Palette& c = skin_.palette();
    p.setRenderHint(QPainter::Antialiasing, true);
    sp.panel(QRectF(rect()), c.titleBar, c.accent.darker(150), 0);
    const QRectF title(0, 0, kWidth, 40);
    p.fillRect(QRectF(1, title.bottom(), width() - 2, 1), c.border);
    sp.elidedText(title.adjusted(18, 0, -18, 0), qs(texts_.upgradeStr[4]), 14, c.text,
                  Qt::AlignLeft | Qt::AlignVCenter, true);
    sp.text(QRectF(30, 54, kWidth - 60, 48), text_, 13, c.text,
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    p.setPen(Qt::NoPen);
    p.setBrush(c.raised);
    p.drawRoundedRect(kBar, 7, 7);
    // Position 37 of 50 gives 0.74, a bar 74 % filled and the label "74 %". Values outside the
    // range are clamped to 0 to 1.
    const qreal fraction = std::clamp(static_cast<qreal>(position_) / maximum_, 0.0, 1.0);
    if (fraction > 0) {
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(kBar.left(), kBar.top(), kBar.width() * fraction, kBar.height()),
                          7, 7);
    }
    sp.text(QRectF(30, 130, 120, 24), QStringLiteral("%1 %").arg(qRound(fraction * 100)), 12,
            c.secondaryText);
    if (wait_) {
        const QRectF ok = okRect();
        sp.panel(ok, c.accent, QColor(), 6);
        sp.text(ok, qs(TextDialogWindow::systemButtonTexts().ok.value_or("OK")), 13, c.accentText,
                Qt::AlignCenter, true);
    }
}

void UpgradeWindowView::setProgressRange(int maximum) {
    // Reset so the first position after a new range is always posted.
    last_ = -1;
    QMetaObject::invokeMethod(
        window_,
        [w = window_, maximum] {
            if (w) w->setRange(maximum);
        },
        Qt::QueuedConnection);
}

void UpgradeWindowView::setProgress(int position) {
    // Unchanged positions are skipped, so the worker's frequent polls do not flood the
    // user-interface thread.
    if (position == last_) return;
    last_ = position;
    QMetaObject::invokeMethod(
        window_,
        [w = window_, position] {
            if (w) w->setProgress(position);
        },
        Qt::QueuedConnection);
}

void UpgradeWindowView::showMessage(const std::string& text) {
    message_ = text;
}

}  // namespace tq58n::ui
