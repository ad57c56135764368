/*
 * Shows and drives the frameless button settings dialog: it paints every part of the ButtonDialog
 * state and turns mouse, keyboard and accessibility input into calls on that state. Input reaches
 * state_ through press, move, release, activate and the key handler. The ButtonDialogAction that
 * comes back goes to act, which runs import, export and recording and then shows the current page
 * again, so the macro list's visibility follows. openFor must come first: it stores the completion
 * callback, opens the state and fills the macro list from the library folder. finish hands the
 * state's result to that callback at most once and closes the dialog.
 */
#include "ui/button_dialog_window.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <system_error>

#include "functions/button_names.h"
#include "macro/macro_file.h"
#include "macro/macro_library.h"
#include "ui/function_glyph.h"
#include "ui/skin_painter.h"
#include "ui/text_dialog_window.h"

namespace tq58n::ui {

namespace {

// These are the item data roles of a macro list row. Library folder rows carry none, which is how
// the selection handler and recorded() tell them apart.
constexpr int kPathRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// Converts Qt's point to the state's float Point.
Point at(const QPointF& p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// QRectF takes left, top, width and height, so rectangle is read in that order.
QRectF cellRect(const functions::_FITEM_& item) {
    return {item.rectangle[0], item.rectangle[1], item.rectangle[2], item.rectangle[3]};
}

// Placeholders %1 to %6 are filled from the palette in order: panel, text, border, accent, accent
// text and hover.
QString listStyle(const Palette& c) {
    return QStringLiteral(
               "QListWidget { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
               " padding: 6px; outline: 0; }"
               "QListWidget::item { padding: 5px 6px; border-radius: 5px; }"
               "QListWidget::item:selected { background: %4; color: %5; }"
               "QListWidget::item:hover:!selected { background: %6; }")
        .arg(c.panel.name(), c.text.name(), c.border.name(), c.accent.name(), c.accentText.name(),
             c.raisedHover.name());
}

}  // namespace

ButtonDialogWindow::ButtonDialogWindow(const texts::TextTables& texts, const Skin& skin,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      texts_(texts),
      skin_(skin),
      state_(texts, {}),
      macroList_(new QListWidget(this)) {
    // The painting uses fixed coordinates, so the window size is fixed.
    setFixedSize(static_cast<int>(kButtonDialogWidth), static_cast<int>(kButtonDialogHeight));
    // Tracking delivers move events with no button held, which the hover looks and the cursor
    // shape need.
    setMouseTracking(true);
    setAccessibleName(qs(texts.buttonStr[0]));
    macroList_->setGeometry(toQt(macroListRect()).toRect());
    macroList_->setStyleSheet(listStyle(skin.palette()));
    macroList_->setFont(skin.font(13));
    macroList_->setAccessibleName(qs(texts.classStr[3]));
    // The list is a real widget placed over the Macro page, and showPage shows it only on that
    // page.
    macroList_->hide();
    connect(macroList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Folder rows and a cleared current item carry no path and are skipped, so only a macro
        // file row changes the assignment.
        if (item == nullptr || item->data(kPathRole).toString().isEmpty()) return;
        state_.pickMacro({.name = item->data(kNameRole).toString().toStdString(),
                          .path = item->data(kPathRole).toString().toStdString(),
                          .type = static_cast<std::uint8_t>(item->data(kTypeRole).toInt())});
        update();
    });
}

ButtonDialogWindow::~ButtonDialogWindow() = default;

void ButtonDialogWindow::setKeyboard(functions::KeyboardLayout keyboard) {
    state_.setKeyboard(std::move(keyboard));
}

void ButtonDialogWindow::openFor(const ButtonDialogInput& input, Done done) {
    // The callback is replaced on every opening, and finish calls it at most once.
    done_ = std::move(done);
    // Hover and a title-bar drag from an earlier opening must not carry over.
    hovered_ = {};
    moving_ = false;
    state_.open(input);
    // The list is filled again on every opening, so macros added since the last opening show up.
    fillMacroList();
    showPage(ButtonPage::Mouse);
    if (parentWidget() != nullptr) {
        // Centred on the window, but whole on its screen (the dialog is the taller one).
        QPoint at = parentWidget()->geometry().center() - rect().center();
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect room = screen->availableGeometry();
            // Clamped to the screen's available area. The max keeps the range valid when the
            // dialog is larger than the room, which pins it to the left or top edge. With room 0
            // to 1919 and a dialog 900 wide, x may run from 0 to 1019.
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(at);
    }
    // open() shows the dialog window-modal and returns at once; the result arrives through the
    // callback.
    open();
    setFocus();
}

void ButtonDialogWindow::closeRequest() {
    // Once the state is closed, a further close request does nothing.
    if (!state_.isOpen()) return;
    (void)state_.cancel();
    finish();
}

// Escape and closing the window arrive here, and they cancel through the state instead of closing
// the dialog directly.
void ButtonDialogWindow::reject() {
    closeRequest();
}

void ButtonDialogWindow::finish() {
    const std::optional<ButtonDialogResult>& result = state_.result();
    // Without a result from the state nothing happens, and the dialog stays open.
    if (!result) return;
    // A recording still running ends without a macro.
    recording_.reset();
    recordMessage_.clear();
    // The reference points into state_, which the callback may change, so the result is copied
    // first.
    const ButtonDialogResult copy = *result;
    // exchange clears done_ before the call, so the callback runs only once even if finish is
    // reached again.
    if (Done done = std::exchange(done_, nullptr)) done(copy);
    // The dialog closes as Accepted only when the state ended with Ok.
    QDialog::done(copy.end == ButtonDialogEnd::Ok ? Accepted : Rejected);
}

void ButtonDialogWindow::showPage(ButtonPage page) {
    state_.showPage(page);
    // The macro list is the one real widget, so it must be hidden on the other pages or it would
    // cover them.
    macroList_->setVisible(page == ButtonPage::Macro);
    update();
}

void ButtonDialogWindow::fillMacroList() {
    // Signals stay blocked while the list is cleared and refilled, so the selection handler cannot
    // change the assignment.
    const QSignalBlocker quiet(macroList_);
    macroList_->clear();
    // Without a library folder the list stays empty, and the Macro page shows its empty-library
    // hint.
    if (libraryRoot_.empty()) return;
    for (const macro::MacroListItem& entry : macro::scanLibrary(libraryRoot_)) {
        // An unreadable file cannot go on a button; the macro windows list it for deleting.
        if (entry.kind != macro::ListKind::LibraryFolder && !macro::isLoadableMacro(entry)) {
            continue;
        }
        // Each nesting level indents by three spaces, and a negative level counts as zero.
        const QString indent(std::max(0, entry.level) * 3, QLatin1Char(' '));
        auto* row = new QListWidgetItem(macroList_);
        if (entry.kind == macro::ListKind::LibraryFolder) {
            row->setText(indent + QStringLiteral("▸ ") + qs(entry.name));
            // Folder rows are enabled but not selectable, and they carry no path data.
            row->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        row->setText(indent + qs(entry.name));
        row->setData(kPathRole, qs(entry.path));
        row->setData(kTypeRole, static_cast<int>(macro::MacroType(entry.type)));
        row->setData(kNameRole, qs(entry.name));
    }
}

void ButtonDialogWindow::tell(const QString& text) {
    // When a notice callback is installed, it takes the message instead of a box.
    if (notice_) {
        notice_(text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, qs(texts_.buttonStr[0]), text,
                                QMessageBox::Ok, this);
    // The box opens without blocking and deletes itself when closed, so nothing has to keep it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ButtonDialogWindow::importMacro() {
    const QString path = chooseMacroToImport(this, chooseFile_);
    // An empty path means the choice was cancelled.
    if (path.isEmpty()) return;
    const auto file = macro::readMacroFile(path.toStdString());
    if (const auto* error = std::get_if<macro::MacroFileError>(&file)) {
        tell(qs(macro::macroFileErrorText(texts_, *error)));
        return;
    }
    const auto& header = std::get<macro::MacroFile>(file).header;
    {
        // Blocked, so the selection handler does not run while the old row is deselected.
        const QSignalBlocker quiet(macroList_);
        macroList_->clearSelection();
    }
    // The imported file is assigned where it lies; it is not added to the library list.
    state_.pickMacro({.name = header.name,
                      .path = path.toStdString(),
                      .type = static_cast<std::uint8_t>(macro::MacroType(header.type))});
}

void ButtonDialogWindow::exportMacro() {
    // Only a picked macro has a file to export.
    if (state_.macroFile().empty()) {
        tell(QStringLiteral("Pick a macro from the list first; that macro's file is exported."));
        return;
    }
    const QString path = chooseMacroExportPath(this, chooseFile_, state_.macroName());
    if (path.isEmpty()) return;
    std::error_code error;
    // A file already at the chosen path is overwritten.
    std::filesystem::copy_file(state_.macroFile(), path.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) tell(QStringLiteral("The macro file was not written: %1.").arg(qs(error.message())));
}

void ButtonDialogWindow::record() {
    // A press while a recording runs stops it instead of starting a new one.
    if (recording_ && recording_->active()) {
        recording_->stop();
        return;
    }
    // The third event tells whether the cursor lies on the Record button, in dialog coordinates.
    recording_ = std::make_unique<MacroRecording>(
        texts_, inputOpener_,
        MacroRecording::Events{[this](const std::string& text) {
                                   recordMessage_ = qs(text);
                                   update();
                               },
                               [this](const macro::MacroSteps& steps) { recorded(steps); },
                               [this] {
                                   return toQt(buttonDialogPart(ButtonDialogPart::Record))
                                       .contains(mapFromGlobal(QCursor::pos()));
                               }});
    recordMessage_ = QStringLiteral("Waitting for keyboard or mouse event.");
    // A non-empty text from start is the failure reason; the recording is dropped and the reason
    // shown.
    if (const std::string problem = recording_->start(); !problem.empty()) {
        recording_.reset();
        recordMessage_.clear();
        tell(qs(problem));
    }
    update();
}

void ButtonDialogWindow::recorded(const macro::MacroSteps& steps) {
    // An empty recording saves nothing and leaves the assignment unchanged.
    if (steps.empty()) return;
    // Into the library, named by the day like an imported macro, so it can be picked again.
    const std::filesystem::path folder =
        libraryRoot_.empty() ? std::filesystem::path(QDir::tempPath().toStdString()) : libraryRoot_;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const QDate today = QDate::currentDate();
    const std::string base = macro::defaultImportName(today.year(), today.month(), today.day());
    std::string name = base;
    // Takes the first free name: base.mf, then base_2.mf, base_3.mf and so on. An error from
    // exists counts as free and ends the search.
    for (int n = 2; std::filesystem::exists(folder / (name + ".mf"), ignored); ++n) {
        name = base + "_" + std::to_string(n);
    }
    const std::filesystem::path path = folder / (name + ".mf");
    // Macro types follow the modes in order from kMacroOnce, so mode 2 gives kMacroOnce + 2.
    const auto type =
        static_cast<std::uint8_t>(functions::type::kMacroOnce + state_.selectedMacroMode());
    if (const auto error =
            macro::writeMacroFile(path, name, type, steps, QDateTime::currentSecsSinceEpoch())) {
        tell(qs(macro::macroFileErrorText(texts_, *error)));
        return;
    }
    // The list is refilled so the new file appears; the file is then assigned directly, and its
    // row is selected below with signals blocked.
    fillMacroList();
    state_.pickMacro({.name = name, .path = path.string(), .type = type});
    // Every row is compared, and the one whose path is the new file becomes current.
    for (int row = 0; row < macroList_->count(); ++row) {
        if (macroList_->item(row)->data(kPathRole).toString() == qs(path.string())) {
            const QSignalBlocker quiet(macroList_);
            macroList_->setCurrentRow(row);
        }
    }
    update();
}

void ButtonDialogWindow::act(ButtonDialogAction action) {
    switch (action) {
        case ButtonDialogAction::Ended:
            // Ended returns at once, because finish closes the dialog when the state has a result.
            finish();
            return;
        case ButtonDialogAction::Import:
            importMacro();
            break;
        case ButtonDialogAction::Export:
            exportMacro();
            break;
        case ButtonDialogAction::Record:
            record();
            break;
        case ButtonDialogAction::None:
        case ButtonDialogAction::Redraw:
            break;
    }
    // The page is shown again after every other action, since the state may have switched pages;
    // this keeps the macro list's visibility and the painting in step.
    showPage(state_.page());
}

void ButtonDialogWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    state_.press(at(event->position()));
    // A press on the title bar starts a drag, and the cursor's offset from the window's corner is
    // kept.
    if (state_.pressed().part == ButtonDialogPart::TitleBar) {
        moving_ = true;
        moveOrigin_ = event->globalPosition() - QPointF(pos());
    }
    update();
}

void ButtonDialogWindow::mouseMoveEvent(QMouseEvent* event) {
    if (moving_) {
        // While dragging, the window keeps its offset from the cursor, and hover handling is
        // skipped.
        move((event->globalPosition() - moveOrigin_).toPoint());
        return;
    }
    // A repaint happens only when the state reports a change.
    if (state_.move(at(event->position()))) update();
    const ButtonDialogHit hit = state_.hitTest(at(event->position()));
    if (hit != hovered_) {
        hovered_ = hit;
        update();
    }
    const bool clickable =
        hit.part != ButtonDialogPart::None && hit.part != ButtonDialogPart::TitleBar &&
        (hit.part != ButtonDialogPart::MacroMode || state_.macroModeEnabled(hit.index));
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ButtonDialogWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Any drag ends here, and the release then goes to the state like any other.
    moving_ = false;
    act(state_.release(at(event->position())));
}

void ButtonDialogWindow::leaveEvent(QEvent*) {
    hovered_ = {};
    update();
}

void ButtonDialogWindow::keyPressEvent(QKeyEvent* event) {
    const int page = static_cast<int>(state_.page());
    switch (event->key()) {
        case Qt::Key_Return:
        // Enter confirms through the state whatever part has the focus.
        case Qt::Key_Enter:
            (void)state_.ok();
            finish();
            return;
        case Qt::Key_Space:
            // Space presses the focused part, as a click would.
            act(state_.activate(state_.focused()));
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Left and Right go only to the slider stepping, so they never move the focus.
            state_.stepFocusedSlider(event->key() == Qt::Key_Left ? -1 : 1);
            update();
            return;
        case Qt::Key_PageDown:
            // Pages wrap around. PageUp adds kButtonPageCount - 1 to stay non-negative, so with 4
            // pages it goes from page 0 to page 3.
            showPage(static_cast<ButtonPage>((page + 1) % kButtonPageCount));
            return;
        case Qt::Key_PageUp:
            showPage(static_cast<ButtonPage>((page + kButtonPageCount - 1) % kButtonPageCount));
            return;
        default:
            // Other keys, including Escape, go to QDialog, which calls reject for Escape.
            QDialog::keyPressEvent(event);
    }
}

QString ButtonDialogWindow::partText(ButtonDialogHit part) const {
    // OK and Cancel use the system's texts when there are any, and English otherwise.
    const SystemButtonTexts system = TextDialogWindow::systemButtonTexts();
    // An out-of-range index gives an empty name instead of reading past the table.
    const auto at = [](const auto& table, int index) {
        return index >= 0 && index < static_cast<int>(table.size())
                   ? qs(table[static_cast<std::size_t>(index)])
                   : QString();
    };
    switch (part.part) {
        case ButtonDialogPart::Tab:
            return at(texts_.classStr, part.index);
        case ButtonDialogPart::Item:
            if (part.index >= 0 && part.index < static_cast<int>(state_.items().size())) {
                return qs(state_.items()[static_cast<std::size_t>(part.index)].name);
            }
            return {};
        case ButtonDialogPart::Key:
            if (part.index >= 0 && part.index < static_cast<int>(state_.keyboard().keys.size())) {
                return qs(state_.keyboard().keys[static_cast<std::size_t>(part.index)].name)
                    .replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            return {};
        case ButtonDialogPart::SliderX:
            return QStringLiteral("X");
        case ButtonDialogPart::SliderY:
            return QStringLiteral("Y");
        case ButtonDialogPart::MacroMode:
            // Mode captions are buttonStr 15 to 17 for modes 0 to 2.
            return at(texts_.buttonStr, 15 + part.index);
        case ButtonDialogPart::Import:
            return qs(texts_.buttonStr[12]);
        case ButtonDialogPart::Export:
            return qs(texts_.buttonStr[13]);
        case ButtonDialogPart::Record:
            // The Record caption changes while a recording runs.
            return qs(texts_.buttonStr[recording_ && recording_->active() ? 19 : 18]);
        case ButtonDialogPart::Default:
            return qs(texts_.buttonStr[9]);
        case ButtonDialogPart::Ok:
            return qs(system.ok.value_or("OK"));
        case ButtonDialogPart::Cancel:
            return qs(system.cancel.value_or("Cancel"));
        case ButtonDialogPart::TitleBar:
        case ButtonDialogPart::None:
            break;
    }
    return {};
}

void ButtonDialogWindow::focusPart(ButtonDialogHit part) {
    state_.setFocus(part);
    update();
}

void ButtonDialogWindow::pressPart(ButtonDialogHit part) {
    state_.setFocus(part);
    act(state_.activate(part));
}

bool ButtonDialogWindow::focusNextPrevChild(bool next) {
    // The macro list keeps Tab while it has the focus only for its own rows' sake: the drawn
    // parts come next.
    if (macroList_->hasFocus()) setFocus();
    // The state's drawn focus is stepped, and returning true tells Qt the move is done, so widget
    // focus stays in the dialog.
    state_.focusNext(!next);
    update();
    return true;
}

void ButtonDialogWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SkinPainter sp(p, skin_);
    const Palette& c = skin_.palette();
    p.setRenderHint(QPainter::Antialiasing, true);
    sp.panel(QRectF(rect()), c.window, c.accent.darker(150), 0);
    const QRectF title = toQt(buttonDialogPart(ButtonDialogPart::TitleBar));
    p.fillRect(title.adjusted(1, 1, -1, 0), c.titleBar);
    p.fillRect(QRectF(1, title.bottom(), width() - 2, 1), c.border);
    // The caption joins the dialog title, the profile name counted from 1 and the button's name.
    const QString caption = qs(texts_.buttonStr[0]) + QStringLiteral("  ·  ") +
                            qs(texts::defaultProfileName(texts_, state_.profile())) +
                            QStringLiteral("  ·  ") +
                            qs(functions::buttonName(texts_, state_.button()));
    sp.elidedText(title.adjusted(18, 0, -18, 0), caption, 14, c.text,
                  Qt::AlignLeft | Qt::AlignVCenter, true);

    for (int page = 0; page < kButtonPageCount; ++page) {
        LookState look;
        look.on = static_cast<int>(state_.page()) == page;
        look.hover = hovered_ == ButtonDialogHit{ButtonDialogPart::Tab, page};
        sp.tab(toQt(buttonDialogTab(page)), qs(texts_.classStr[static_cast<std::size_t>(page)]),
               look);
    }
    switch (state_.page()) {
        case ButtonPage::Mouse:
        case ButtonPage::Advanced:
            paintItems(sp);
            break;
        case ButtonPage::Keyboard:
            paintKeyboard(sp);
            break;
        case ButtonPage::Macro:
            paintMacroPage(sp);
            break;
    }
    // The DPI panel is painted after the page, so it lies on top of it.
    if (state_.dpiPanelShown()) paintDpiPanel(sp);

    // The function as it stands, in words.
    const QRectF bottom(29, buttonDialogPart(ButtonDialogPart::Ok).y, 440, 32);
    QString described = qs(state_.description());
    // The macro's name is added only for a macro type with a macro picked.
    if (functions::isMacroType(state_.assignment().type) && !state_.macroName().empty()) {
        described += QStringLiteral("  ") + qs(state_.macroName());
    }
    sp.panel(bottom, c.panel, c.border, 6);
    sp.elidedText(bottom.adjusted(12, 0, -12, 0), described, 13, c.text);

    const SystemButtonTexts system = TextDialogWindow::systemButtonTexts();
    for (const ButtonDialogPart part :
         {ButtonDialogPart::Default, ButtonDialogPart::Ok, ButtonDialogPart::Cancel}) {
        const QRectF r = toQt(buttonDialogPart(part));
        LookState look;
        look.hover = hovered_.part == part;
        look.pressed = state_.pressed().part == part;
        const QString text = part == ButtonDialogPart::Default ? qs(texts_.buttonStr[9])
                             : part == ButtonDialogPart::Ok    ? qs(system.ok.value_or("OK"))
                                                            : qs(system.cancel.value_or("Cancel"));
        // Ok is filled with the accent colour and is drawn as a normal button only while hovered.
        if (part == ButtonDialogPart::Ok && !look.hover) {
            sp.panel(r, c.accent, QColor(), 6);
            sp.text(r, text, 13, c.accentText, Qt::AlignCenter, true);
        } else {
            sp.pushButton(r, text, look);
        }
    }
    // The ring is drawn only while the dialog itself has keyboard focus, not while the macro list
    // has it.
    if (state_.focused().part != ButtonDialogPart::None && hasFocus()) {
        sp.focusRing(toQt(state_.partRect(state_.focused())), 8);
    }
}

void ButtonDialogWindow::paintItems(SkinPainter& sp) {
    QPainter& p = sp.painter();
    const Palette& c = skin_.palette();
    const std::optional<int> selected = state_.selectedItem();
    const auto& items = state_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const functions::_FITEM_& item = items[i];
        // Cells whose visible is 0 are not drawn.
        if (item.visible == 0) continue;
        const QRectF cell = cellRect(item);
        const bool on = selected && *selected == static_cast<int>(i);
        const bool hover = hovered_ == ButtonDialogHit{ButtonDialogPart::Item, static_cast<int>(i)};
        sp.panel(cell, hover ? c.raisedHover : c.raised, on ? c.accent : c.border, 10);
        if (on) {
            p.setPen(QPen(c.accent, 2));
            p.setBrush(Qt::NoBrush);
            // A second, inner outline makes the selected cell's border 2 pixels wide.
            p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 9, 9);
        }
        // The glyph gets the cell minus a 34-pixel band at the bottom, which holds the name.
        paintFunctionGlyph(p, skin_, item, cell.adjusted(0, 6, 0, -34), on || hover);
        sp.text(cell.adjusted(6, cell.height() - 36, -6, -4), qs(item.name), 12,
                on ? c.accent : c.text, Qt::AlignCenter | Qt::TextWordWrap);
    }
}

void ButtonDialogWindow::paintKeyboard(SkinPainter& sp) {
    const Palette& c = skin_.palette();
    const auto& keys = state_.keyboard().keys;
    if (keys.empty()) {
        sp.text(
            QRectF(29, 90, 816, 40),
            QStringLiteral("No on-screen keyboard: keyboard.ini was not found or holds no keys."),
            13, c.secondaryText);
        return;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const functions::KeyboardKey& key = keys[i];
        const QRectF r = toQt(keyRect(key));
        // Keys with no area are skipped.
        if (r.width() <= 0 || r.height() <= 0) continue;
        const bool hover = hovered_ == ButtonDialogHit{ButtonDialogPart::Key, static_cast<int>(i)};
        const QColor fill = key.selected ? c.accent : hover ? c.raisedHover : c.raised;
        sp.panel(r, fill, key.selected ? c.accent : c.border, 4);
        // The label shrinks to the key (long media key names in other languages), then is cut.
        const QString label = qs(key.name);
        // The size starts at 11, or at 9 for small-font or two-line keys. It then shrinks one
        // point at a time, down to 7, until the label fits inside the key less 2 pixels.
        int size = key.smallFont != 0 || key.name.find('\n') != std::string::npos ? 9 : 11;
        while (size > 7 &&
               QFontMetricsF(skin_.font(size)).boundingRect(r, Qt::AlignCenter, label).width() >
                   r.width() - 2) {
            --size;
        }
        const QColor ink = key.selected ? c.accentText : c.text;
        // Two-line labels are drawn whole, while one-line labels are elided if they still do not
        // fit at size 7.
        if (label.contains(QLatin1Char('\n'))) {
            sp.text(r.adjusted(1, 0, -1, 0), label, size, ink, Qt::AlignCenter);
        } else {
            sp.elidedText(r.adjusted(1, 0, -1, 0), label, size, ink, Qt::AlignCenter);
        }
    }
}

void ButtonDialogWindow::paintMacroPage(SkinPainter& sp) {
    const Palette& c = skin_.palette();
    const std::array<QString, kMacroModeCount> modes = {
        qs(texts_.buttonStr[15]), qs(texts_.buttonStr[16]), qs(texts_.buttonStr[17])};
    for (int mode = 0; mode < kMacroModeCount; ++mode) {
        LookState look;
        look.enabled = state_.macroModeEnabled(mode);
        look.on = state_.selectedMacroMode() == mode;
        // A disabled mode never shows hover.
        look.hover = look.enabled && hovered_ == ButtonDialogHit{ButtonDialogPart::MacroMode, mode};
        sp.checkBox(toQt(buttonDialogPart(ButtonDialogPart::MacroMode, mode)),
                    modes[static_cast<std::size_t>(mode)], look);
    }
    // The captions are references into texts_, which outlives the paint call.
    const struct {
        ButtonDialogPart part;
        const std::string& caption;
    } buttons[] = {
        {ButtonDialogPart::Import, texts_.buttonStr[12]},
        {ButtonDialogPart::Export, texts_.buttonStr[13]},
        {ButtonDialogPart::Record,
         recording_ && recording_->active() ? texts_.buttonStr[19] : texts_.buttonStr[18]}};
    for (const auto& b : buttons) {
        LookState look;
        look.hover = hovered_.part == b.part;
        sp.pushButton(toQt(buttonDialogPart(b.part)), qs(b.caption), look);
    }
    // The picked macro's name goes 50 pixels below the Record button, and the recording message 40
    // pixels below that.
    const QRectF chosen = toQt(buttonDialogPart(ButtonDialogPart::Record)).translated(0, 50);
    if (!recordMessage_.isEmpty()) {
        sp.text(chosen.adjusted(0, 40, 0, 80), recordMessage_, 13, c.warning,
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
    if (!state_.macroFile().empty()) {
        sp.elidedText(chosen.adjusted(0, 0, 0, 20),
                      qs(texts_.buttonStr[14]) + QStringLiteral(": ") + qs(state_.macroName()), 13,
                      c.text, Qt::AlignLeft | Qt::AlignTop);
    }
    // Folder rows count too, so the hint appears only when the list has no row at all.
    if (macroList_->count() == 0) {
        sp.text(toQt(macroListRect()).adjusted(16, 16, -16, -16),
                QStringLiteral("The macro library is empty. Import a macro file, or save macros "
                               "to the library from the macro editor."),
                13, c.secondaryText, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
}

void ButtonDialogWindow::paintDpiPanel(SkinPainter& sp) {
    const Palette& c = skin_.palette();
    const Rect x = dpiTrack(ButtonDialogPart::SliderX);
    const Rect y = dpiTrack(ButtonDialogPart::SliderY);
    // One panel sits behind both tracks, from 16 above the X track to 16 below the Y track.
    sp.panel(QRectF(29, x.y - 16, 816, y.bottom() - x.y + 32), c.panel, c.border, 8);
    const struct {
        ButtonDialogPart part;
        Rect track;
        int value;
        const char* axis;
    } sliders[] = {{ButtonDialogPart::SliderX, x, state_.dpiX(), "X"},
                   {ButtonDialogPart::SliderY, y, state_.dpiY(), "Y"}};
    for (const auto& s : sliders) {
        const QRectF track = toQt(s.track);
        sp.text(QRectF(45, track.y() - 4, 50, track.height() + 8), QString::fromLatin1(s.axis), 14,
                c.text, Qt::AlignLeft | Qt::AlignVCenter, true);
        LookState look;
        look.hover = hovered_.part == s.part;
        look.pressed = state_.pressed().part == s.part;
        // The handle sits at value over kDpiMaximum along the track, so half the maximum puts it
        // mid-track.
        const qreal handle =
            track.left() + track.width() * s.value / static_cast<qreal>(ButtonDialog::kDpiMaximum);
        sp.slider(track, handle, look);
        // The label shows the axis and the value times 50, for example X:800 for a value of 16.
        sp.text(QRectF(track.right() + 24, track.y() - 4, 110, track.height() + 8),
                QStringLiteral("%1:%2").arg(QString::fromLatin1(s.axis)).arg(s.value * 50), 13,
                c.text);
    }
}

}  // namespace tq58n::ui
