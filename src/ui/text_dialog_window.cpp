/*
 * Hosts the TextDialog state in a frameless Qt dialog. Real input widgets forward each edit to the
 * state, and the state's change callback repositions, shows and refills them. The dialog paints
 * the caption, message and buttons itself from the state's fields and parts. Mouse presses, moves
 * and releases go to the state, which decides on buttons, window dragging and the lift test. Its
 * finish callback hands the result to the caller's done function once and then closes the QDialog.
 * openWith opens without waiting; run waits in exec.
 */
#include "ui/text_dialog_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "ui/skin_painter.h"

namespace tq58n::ui {
namespace {

// Gets Qt's label for one standard button by building a throwaway button box that holds only that
// button. It then drops the accelerator suffix and the mnemonic marks.
std::string standardText(QDialogButtonBox::StandardButton which) {
    QDialogButtonBox box(which);
    QString text = box.button(which)->text();
    const std::string withoutSuffix = withoutAcceleratorSuffix(text.toStdString());
    text = QString::fromStdString(withoutSuffix);
    // "&Yes": the mnemonic mark goes, a doubled one stands for itself.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed().toStdString();
}

// One style sheet for every input widget, using the skin's window, text, border and accent
// colours; the accent marks focus and selection.
QString inputStyle(const Palette& c) {
    return QStringLiteral(
               "QLineEdit, QSpinBox, QComboBox { background: %1; color: %2; border: 1px solid %3;"
               " border-radius: 5px; padding: 2px 8px; selection-background-color: %4; }"
               "QLineEdit:focus, QSpinBox:focus, QComboBox:focus { border-color: %4; }"
               "QRadioButton { color: %2; }"
               "QComboBox QAbstractItemView { background: %1; color: %2; }")
        .arg(c.window.name(), c.text.name(), c.border.name(), c.accent.name());
}

}  // namespace

TextDialogWindow::TextDialogWindow(device::Scheduler& scheduler, const texts::TextTables& texts,
                                   const Skin& skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      texts_(texts),
      skin_(skin),
      edit_(new QLineEdit(this)),
      x_(new QSpinBox(this)),
      y_(new QSpinBox(this)),
      relative_(new QRadioButton(this)),
      absolute_(new QRadioButton(this)),
      list_(new QComboBox(this)) {
    // The change callback resyncs the widgets with the state; the finish callback runs finished.
    state_ = std::make_unique<TextDialog>(
        scheduler, texts,
        TextDialog::Events{[this] { syncFromState(); },
                           [this](DialogResult result) { finished(result); }});
    setFixedSize(static_cast<int>(kTextDialogWidth), static_cast<int>(kTextDialogHeight));
    setMouseTracking(true);
    setStyleSheet(inputStyle(skin.palette()));
    for (QWidget* input :
         std::initializer_list<QWidget*>{edit_, x_, y_, relative_, absolute_, list_}) {
        input->setFont(skin.font(13));
    }
    // The spin boxes take the full signed 16-bit range.
    x_->setRange(-32768, 32767);
    y_->setRange(-32768, 32767);
    // textEdited fires only for user edits, so setText in syncFromState does not echo back into
    // the state.
    connect(edit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_->setText(text.toStdString()); });
    // valueChanged also fires for the setValue calls in openWith, which feed the same values back
    // to the state.
    connect(x_, &QSpinBox::valueChanged, this, [this](int v) { state_->setX(v); });
    connect(y_, &QSpinBox::valueChanged, this, [this](int v) { state_->setY(v); });
    // Only relative_ is wired. Both radio buttons share this parent and are exclusive, so checking
    // absolute unchecks relative and sends false.
    connect(relative_, &QRadioButton::toggled, this, [this](bool on) { state_->setRelative(on); });
    // This also fires while openWith refills the list.
    connect(list_, &QComboBox::currentIndexChanged, this,
            [this](int index) { state_->selectListEntry(index); });
}

TextDialogWindow::~TextDialogWindow() = default;

// Each call builds four button boxes to read their labels.
SystemButtonTexts TextDialogWindow::systemButtonTexts() {
    return {standardText(QDialogButtonBox::Ok), standardText(QDialogButtonBox::Cancel),
            standardText(QDialogButtonBox::Yes), standardText(QDialogButtonBox::No)};
}

void TextDialogWindow::openWith(TextDialogFields fields, Done done) {
    done_ = std::move(done);
    // The widgets are filled from the state's copy of the fields after open, not from the
    // argument.
    state_->open(std::move(fields), systemButtonTexts());
    const TextDialogFields& f = state_->fields();
    edit_->setText(qs(f.text));
    // A limit of 0 or less keeps the edit field's own maximum length.
    if (f.textLimit > 0) edit_->setMaxLength(f.textLimit);
    x_->setValue(f.x);
    y_->setValue(f.y);
    (f.relative ? relative_ : absolute_)->setChecked(true);
    relative_->setText(qs(texts_.msgStr[14]));
    absolute_->setText(qs(texts_.msgStr[15]));
    list_->clear();
    for (const ListEntry& entry : f.list) list_->addItem(qs(entry.text), entry.itemData);
    // Selects the first entry in the state explicitly, even when the combo box already shows it.
    if (!f.list.empty()) state_->selectListEntry(0);
    showParts();
    // Centres the dialog over the parent; without a parent, Qt's placement stands.
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    // Shows the dialog window-modal and returns at once.
    open();
    // Visibility is set by showParts, so only modes that show the edit field give it focus.
    if (edit_->isVisible()) edit_->setFocus();
}

DialogResult TextDialogWindow::run(TextDialogFields& fields) {
    // Cancel stands if done never runs.
    DialogResult outcome = DialogResult::Cancel;
    // The lambda captures outcome and fields by reference, which is valid because exec returns
    // only after the dialog has closed.
    openWith(fields, [&](DialogResult result, const TextDialogFields& back) {
        outcome = result;
        fields = back;
    });
    exec();
    return outcome;
}

// Places each input widget at its rectangle for the current mode and shows only the parts the
// state asks for; a list that is not a drop-down stays disabled.
void TextDialogWindow::showParts() {
    const DialogParts parts = state_->parts();
    const DialogMode mode = state_->fields().mode;
    auto place = [&](QWidget* widget, DialogInput input, bool shown) {
        widget->setGeometry(toQt(dialogInputRect(input, mode)).toRect());
        widget->setVisible(shown);
    };
    place(edit_, DialogInput::EditField, parts.editField);
    place(x_, DialogInput::NumberX, parts.numberFields);
    place(y_, DialogInput::NumberY, parts.numberFields);
    place(relative_, DialogInput::Relative, parts.relativeChoice);
    place(absolute_, DialogInput::Absolute, parts.relativeChoice);
    place(list_, DialogInput::List, parts.list);
    list_->setEnabled(parts.listDropDown);
    update();
}

// Comparing first keeps setText from moving the cursor and dropping the selection on every state
// change.
void TextDialogWindow::syncFromState() {
    const QString text = qs(state_->fields().text);
    if (edit_->text() != text) edit_->setText(text);
    showParts();
}

void TextDialogWindow::finished(DialogResult result) {
    hovered_ = DialogElement::None;
    // std::exchange empties done_ before the call, so the callback runs at most once even if
    // finished is reached again.
    if (Done done = std::exchange(done_, nullptr)) done(result, state_->fields());
    QDialog::done(static_cast<int>(result));
}

void TextDialogWindow::handleTest(const std::optional<LiftTestStart>& start) {
    // Without a handler, the test start is dropped, but the widgets are still resynced.
    if (start && liftTest_) liftTest_(*start);
    syncFromState();
}

// While the state is open, Esc and window close go to the state's cancel instead of closing the
// dialog directly.
void TextDialogWindow::reject() {
    if (state_->isOpen()) {
        state_->cancel();
    } else {
        QDialog::reject();
    }
}

void TextDialogWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Enter become the state's OK and are not passed on to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        state_->ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TextDialogWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF p = event->position();
    state_->buttonPressed({static_cast<float>(p.x()), static_cast<float>(p.y())});
    // The press's offset from the window's top-left in global coordinates, kept so that dragging
    // moves the window by the same offset.
    moveOrigin_ = event->globalPosition() - QPointF(pos());
    update();
}

void TextDialogWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    const Point point{static_cast<float>(p.x()), static_cast<float>(p.y())};
    // While the state is moving the window, it follows the pointer and the hover state stays as it
    // was.
    if (state_->movingWindow()) {
        move((event->globalPosition() - moveOrigin_).toPoint());
        setCursor(Qt::SizeAllCursor);
        return;
    }
    const DialogElement hit = dialogHitTest(point, state_->fields());
    // The title bar is hit-tested but never drawn as hovered.
    const DialogElement hovered = hit == DialogElement::TitleBar ? DialogElement::None : hit;
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
    setCursor(state_->cursorAt(point) == DialogCursor::Hand ? Qt::PointingHandCursor
                                                            : Qt::ArrowCursor);
}

void TextDialogWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF p = event->position();
    // Drops the cursor set while moving or hovering.
    unsetCursor();
    handleTest(state_->buttonReleased({static_cast<float>(p.x()), static_cast<float>(p.y())}));
    update();
}

void TextDialogWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SkinPainter sp(p, skin_);
    const Palette& c = skin_.palette();
    const TextDialogFields& f = state_->fields();
    const DialogParts parts = state_->parts();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The whole dialog is one panel in the title-bar colour, edged with a darkened accent.
    sp.panel(QRectF(rect()), c.titleBar, c.accent.darker(150), 0);
    const QRectF title = toQt(dialogElementRect(DialogElement::TitleBar));
    p.fillRect(QRectF(1, title.bottom(), width() - 2, 1), c.border);
    sp.elidedText(title.adjusted(18, 0, -18, 0), qs(f.caption), 14, c.text,
                  Qt::AlignLeft | Qt::AlignVCenter, true);
    // Message area: 30 px margin on each side, 46 px from the top, 60 px high.
    const QRectF body(30, 46, kTextDialogWidth - 60, 60);
    if (f.mode == DialogMode::Question) {
        // A question mark in the accent colour beside the question.
        const QPointF mark(body.left() + 16, body.top() + 22);
        p.setPen(QPen(c.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark, 16, 16);
        sp.text(QRectF(mark.x() - 16, mark.y() - 16, 32, 32), QStringLiteral("?"), 18, c.accent,
                Qt::AlignCenter, true);
    }
    if (parts.message) {
        const qreal indent = f.mode == DialogMode::Question ? 48 : 0;
        // In question mode the text sits 48 px right of the mark and 12 px lower. Without an edit
        // field, its area grows 60 px downward.
        sp.text(body.adjusted(indent, f.mode == DialogMode::Question ? 12 : 0, 0,
                              parts.editField ? 0 : 60),
                qs(f.message), 13, c.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
    if (parts.instructions) {
        // Two lift-off texts, one per line, in an area 70 px taller than the body.
        const std::string text = texts_.adjustLiftStr[5] + "\n" + texts_.adjustLiftStr[7];
        sp.text(body.adjusted(0, 0, 0, 70), qs(text), 13, c.text,
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
    if (parts.liftValue) {
        // The lift value reuses the message field, drawn in the secondary text colour.
        sp.text(body, qs(f.message), 13, c.secondaryText,
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
    for (const DialogElement element : dialogButtons(f)) {
        const QRectF r = toQt(dialogElementRect(element));
        LookState look;
        look.hover = hovered_ == element;
        QString caption;
        switch (element) {
            case DialogElement::Ok:
                caption = qs(f.okCaption);
                break;
            case DialogElement::Cancel:
                caption = qs(f.cancelCaption);
                break;
            case DialogElement::Test:
                caption = qs(texts_.adjustLiftStr[3]);
                break;
            case DialogElement::StepDown:
                // A minus sign, not a hyphen.
                caption = QStringLiteral("−");
                break;
            case DialogElement::StepUp:
                caption = QStringLiteral("+");
                break;
            case DialogElement::TitleBar:
            case DialogElement::None:
                break;
        }
        // An un-hovered OK is a filled accent panel. A hovered OK and every other button use the
        // skin's push-button look.
        if (element == DialogElement::Ok && !look.hover) {
            sp.panel(r, c.accent, QColor(), 6);
            sp.text(r, caption, 13, c.accentText, Qt::AlignCenter, true);
        } else {
            sp.pushButton(r, caption, look);
        }
    }
}

}  // namespace tq58n::ui
