/*
 * Runs the macro editor window. A MacroTreeView of library folders, files and mouse slots sits on
 * the left; on the right a painted pane holds command buttons placed from kPlaces, the macro's
 * name and byte size, and a scrollable list of steps. The step list and its undo history live in
 * state_, which clicks, keys and the wheel edit; every name or value prompt goes through one
 * TextDialogWindow whose OK callback applies the change. Library changes go through catalogue_,
 * and mouse slot reads and writes go through transfers_, which reports back through callbacks.
 * Global input is opened only while recording, capturing a step or changing the hot key, and is
 * closed when idle, on stop or when the window hides.
 */
#include "ui/macro_editor_window.h"

#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "macro/macro_file.h"
#include "macro/text_format.h"
#include "ui/drag_format.h"
#include "ui/skin_painter.h"
#include "ui/state/favorite_copy.h"

namespace tq58n::ui {

namespace {

// Layout in pixels: the tree's width, the top of the right pane below the caption, the button
// height, where the step list starts and each step row's height.
constexpr qreal kTreeWidth = 300;
constexpr qreal kTop = 44;
constexpr qreal kButtonHeight = 28;
constexpr qreal kStepTop = 230;
constexpr qreal kStepHeight = 20;

// Places one command button by grid row, x offset and width. The same table drives painting and
// hit-testing, so moving a button only needs its entry here.
struct CommandPlace {
    MacroEditorWindow::Command command;
    int row;
    qreal x;  // from the right pane's left edge
    qreal width;
};

using C = MacroEditorWindow::Command;
// mousePressEvent runs the first entry whose rectangle contains the click, and paintEvent draws
// the buttons in this order.
constexpr CommandPlace kPlaces[] = {
    {C::NewMacro, 0, 0, 96},
    {C::NewFolder, 0, 102, 112},
    {C::Delete, 0, 220, 76},
    {C::Save, 0, 302, 76},
    {C::StoreInMouse, 0, 384, 150},
    {C::LoadFromMouse, 0, 540, 76},
    {C::Record, 1, 0, 96},
    {C::InsertDelay, 1, 102, 190},
    {C::InsertInstruction, 1, 298, 340},
    {C::InsertMove, 2, 0, 170},
    {C::MacroType, 2, 176, 130},
    {C::Clear, 2, 312, 76},
    {C::Undo, 2, 394, 40},
    {C::Redo, 2, 440, 40},
    {C::RecordIntervals, 2, 492, 170},
    {C::ChangeHotKey, 3, 0, 220},
    {C::RecordClickPositions, 3, 232, 200},
    {C::RecordCursorTrack, 3, 436, 186},
    {C::TrackInterval, 3, 624, 56},
    // On the macro's name line, left of its size; a negative x counts from the right edge.
    {C::Import, -1, -358, 92},
    {C::Export, -1, -260, 92},
};

// Builds the fields every prompt shares; question prompts leave text empty and limit at 0.
TextDialogFields fieldsFor(DialogMode mode, std::string caption, std::string message,
                           std::string text = {}, int limit = 0) {
    TextDialogFields f;
    f.mode = mode;
    f.caption = std::move(caption);
    f.message = std::move(message);
    f.text = std::move(text);
    f.textLimit = limit;
    return f;
}

// Move prompts use XyPair mode with an empty message and take x, y and relative from the given
// move: the step being edited, or a default MoveValue for a new one.
TextDialogFields moveFields(std::string caption, MoveValue move) {
    TextDialogFields f = fieldsFor(DialogMode::XyPair, std::move(caption), {});
    f.x = move.x;
    f.y = move.y;
    f.relative = move.relative;
    return f;
}

// Callers pass slot -1 for macros not tied to a mouse slot. path holds the target folder for new
// macros and the file itself for library macros.
EditorMacro editorMacro(std::string name, std::uint32_t type, macro::MacroSteps steps,
                        MacroOrigin origin, std::string path, int slot) {
    EditorMacro m;
    m.name = std::move(name);
    m.type = type;
    m.steps = std::move(steps);
    m.origin = origin;
    m.path = std::move(path);
    m.slot = slot;
    return m;
}
}  // namespace

MacroEditorWindow::MacroEditorWindow(const texts::TextTables& texts, const Skin& skin,
                                     MacroCatalogue& catalogue, MacroTransfers& transfers,
                                     device::Scheduler& clock, GlobalInputOpener input)
    : texts_(texts),
      skin_(skin),
      catalogue_(catalogue),
      transfers_(transfers),
      clock_(clock),
      input_(std::move(input), [this](const platform::GlobalInput& event) { feed(event); }),
      recorder_(*this, texts),
      tree_(new MacroTreeView(skin, this)),
      dialog_(std::make_unique<TextDialogWindow>(clock, texts, skin, this)) {
    // elapsed_ starts here, so now() measures milliseconds since the window was built.
    elapsed_.start();
    setWindowTitle(qs(texts_.macroEditorCapStr));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(1010, 590);
    // The editor works on macros: the function library starts closed.
    tree_->setCollapsed({"functions"});
    // Expanding or collapsing a category rebuilds the rows with the new collapsed set.
    tree_->onToggled = [this] { rebuild(); };
    tree_->onActivated = [this](const TreeRow& row) { openRow(row); };
    tree_->onContextMenu = [this](const TreeRow& row, QPoint at) { showTreeMenu(row, at); };
    // The state always holds a macro: an empty one until the user opens or creates another.
    state_.open(EditorMacro{});
}

void MacroEditorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden editor records nothing: what is typed elsewhere is not the user's macro.
    if (recorder_.state() != macro::RecorderState::Idle) recorder_.stop();
    recorder_.cancelHotKeyChange();
    input_.close();
    message_.clear();
}

// Shows the reader's explanation in a message box and returns false when the devices cannot be
// opened; callers start recording, capture or a hot-key change only on true.
bool MacroEditorWindow::openInput() {
    if (const std::string problem = input_.open(); !problem.empty()) {
        say(problem);
        return false;
    }
    return true;
}

void MacroEditorWindow::closeInputWhenIdle() {
    // Keeps input open while recording or while waiting for a new hot key; feed calls this after
    // every event.
    if (recorder_.state() == macro::RecorderState::Idle && !recorder_.changingHotKey()) {
        input_.close();
    }
}

MacroEditorWindow::~MacroEditorWindow() = default;

std::uint32_t MacroEditorWindow::now() const {
    // The count starts at 1, not 0, and the 32-bit cast wraps after about 49.7 days of
    // milliseconds.
    return static_cast<std::uint32_t>(elapsed_.elapsed()) + 1;
}

void MacroEditorWindow::setModel(std::optional<config::ConfigurationModel> model) {
    model_ = std::move(model);
    rebuild();
}

void MacroEditorWindow::rebuild() {
    // Unlike the function list window, this rebuild closes no categories on its own; it uses the
    // tree's collapsed set as it stands.
    tree_->setRows(catalogue_.rows(model_ ? &*model_ : nullptr, tree_->collapsed()));
    update();
}

// An empty optional hides the progress bar; a value fills that fraction of it, so 0.25 fills a
// quarter.
void MacroEditorWindow::setProgress(std::optional<double> fraction) {
    progress_ = fraction;
    update();
}

QRectF MacroEditorWindow::commandRect(Command command) const {
    for (const auto& p : kPlaces) {
        if (p.command == command) {
            // Worked values: Save (row 0, x 302) lands at x 300+20+302 = 622, y 44+34 = 78. Import
            // (row -1, x -358) in a 1010-wide window lands at x 1010-10-358 = 642, y 44, which is
            // the name line.
            const qreal x = p.x < 0 ? width() - 10 + p.x : kTreeWidth + 20 + p.x;
            return {x, kTop + 34 + p.row * (kButtonHeight + 6), p.width, kButtonHeight};
        }
    }
    // An empty rectangle contains no point, so a command missing from kPlaces can never be
    // clicked.
    return {};
}

QRectF MacroEditorWindow::stepRect(int row) const {
    // Rows above topRow_ get negative offsets and are clipped away, and row topRow_ sits at y 230.
    return {kTreeWidth + 20, kStepTop + (row - topRow_) * kStepHeight, width() - kTreeWidth - 30,
            kStepHeight};
}

int MacroEditorWindow::stepRowAt(QPointF point) const {
    if (point.x() < kTreeWidth + 20 || point.y() < kStepTop) return -1;
    // Example: with topRow_ 0, y 275 gives (275-230)/20 = 2, so row 2. The result is capped at the
    // step count, which is the end row, so clicks below the last step land there.
    const int row = topRow_ + static_cast<int>((point.y() - kStepTop) / kStepHeight);
    return std::min(row, static_cast<int>(state_.macro().steps.size()));
}

QRectF MacroEditorWindow::nameRect() const {
    return {kTreeWidth + 20, kTop, 300, 26};
}

void MacroEditorWindow::renameRow(const TreeRow& chosen) {
    if (!renamable(chosen)) return;
    const bool slot = chosen.kind == TreeRowKind::MouseSlot;
    const bool folder = chosen.kind == TreeRowKind::LibraryFolder;
    const std::string current =
        slot ? model_->macroSlots[static_cast<std::size_t>(chosen.slot)].name : chosen.text;
    const std::size_t limit = folder ? kFolderNameLimit : kMacroNameLimit;
    ask(fieldsFor(DialogMode::Name, texts_.macroEditorCapStr, texts_.msgStr[23], current,
                  static_cast<int>(limit)),
        [this, chosen, slot, limit](const TextDialogFields& out) {
            // The name is cleaned to the folder or macro limit, and an empty result cancels
            // without change.
            const std::string name = cleanName(out.text, limit);
            if (name.empty()) return;
            if (slot) {
                // A slot rename goes to the mouse through transfers_, and the tree is not rebuilt
                // here.
                transfers_.renameMacro(chosen.slot, name);
                return;
            }
            // An error is shown, but the library is still reloaded and the tree rebuilt, so the
            // view follows the disk either way.
            if (const std::string error = catalogue_.library().rename(
                    chosen.libraryId, name, QDateTime::currentSecsSinceEpoch());
                !error.empty()) {
                say(error);
            }
            catalogue_.library().reload();
            libraryChanged();
        });
}

bool MacroEditorWindow::renamable(const TreeRow& row) const {
    return row.kind == TreeRowKind::LibraryFolder || row.kind == TreeRowKind::LibraryFile ||
           (row.kind == TreeRowKind::MouseSlot && model_ &&
            model_->macroSlots[static_cast<std::size_t>(row.slot)].used());
}

void MacroEditorWindow::libraryChanged() {
    // Rebuilds this window's tree first, then lets the owner refresh whatever else shows the
    // library.
    rebuild();
    if (onLibraryChanged) onLibraryChanged();
}

void MacroEditorWindow::deleteRow(const TreeRow& chosen) {
    // A slot is deleted only if it is used, and only after the question is answered with OK.
    if (chosen.kind == TreeRowKind::MouseSlot && renamable(chosen)) {
        const std::string name = model_->macroSlots[static_cast<std::size_t>(chosen.slot)].name;
        ask(fieldsFor(DialogMode::Question, texts_.macroEditorCapStr,
                      macro::formatText(texts_.msgStr[25], {name})),
            [this, chosen](const TextDialogFields&) { transfers_.deleteMacro(chosen.slot); });
    } else if (chosen.kind == TreeRowKind::LibraryFile ||
               chosen.kind == TreeRowKind::UnreadableFile ||
               chosen.kind == TreeRowKind::LibraryFolder) {
        // Library files, unreadable files and folders are removed on disk by libraryId; folders
        // get their own question text.
        const bool folder = chosen.kind == TreeRowKind::LibraryFolder;
        ask(fieldsFor(DialogMode::Question, texts_.macroEditorCapStr,
                      macro::formatText(texts_.msgStr[folder ? 27 : 25], {chosen.text})),
            [this, chosen](const TextDialogFields&) {
                if (const std::string error = catalogue_.library().remove(chosen.libraryId);
                    !error.empty()) {
                    say(error);
                }
                catalogue_.library().reload();
                libraryChanged();
            });
    }
}

void MacroEditorWindow::resizeEvent(QResizeEvent*) {
    // The tree takes the left column from kTop down to 10 px above the bottom; the right pane is
    // painted.
    tree_->setGeometry(10, static_cast<int>(kTop), static_cast<int>(kTreeWidth),
                       height() - static_cast<int>(kTop) - 10);
}

void MacroEditorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SkinPainter skin(painter, skin_);
    const Palette& c = skin.colours();
    painter.fillRect(rect(), c.window);
    skin.captionBar(QRectF(0, 0, width(), kTop - 8), qs(texts_.macroEditorCapStr));

    const qreal left = kTreeWidth + 20;
    const auto& m = state_.macro();
    // An unnamed macro shows the default name in the secondary colour, and " *" marks unsaved
    // changes.
    const QString name = m.name.empty() ? qs(texts_.msgStr[24]) : qs(m.name);
    skin.elidedText(nameRect(), name + (state_.changed() ? " *" : ""), 14,
                    m.name.empty() ? c.secondaryText : c.text, Qt::AlignLeft | Qt::AlignVCenter,
                    true);
    char bytes[32];
    // The byte count is written into a fixed 32-byte buffer; snprintf cuts the text at the
    // buffer's size.
    std::snprintf(bytes, sizeof bytes, "%u bytes", state_.byteSize());
    skin.text(QRectF(width() - 170, kTop, 160, 26), bytes, 12, c.secondaryText,
              Qt::AlignRight | Qt::AlignVCenter);

    // Each command is placed by commandRect and drawn as a push button, unless its case draws a
    // checkbox and continues.
    for (const auto& p : kPlaces) {
        const QRectF r = commandRect(p.command);
        QString caption;
        LookState look;
        switch (p.command) {
            case C::NewMacro:
                caption = qs(texts_.buttonTipStr[37]);
                break;
            case C::NewFolder:
                caption = qs(texts_.buttonStr[39]);
                break;
            case C::Delete:
                caption = qs(texts_.buttonStr[25]);
                break;
            case C::Save:
                caption = qs(texts_.buttonStr[36]);
                // Save is greyed out while nothing has changed, matching save(), which returns
                // early in that case.
                look.enabled = state_.changed();
                break;
            case C::StoreInMouse:
                caption = QStringLiteral("→ ") + qs(texts_.msgStr[33]);
                // Mouse commands are enabled only while a mouse model is present.
                look.enabled = model_.has_value();
                break;
            case C::LoadFromMouse:
                caption = qs(texts_.buttonStr[27]);
                look.enabled = model_.has_value();
                break;
            case C::Record:
                caption = recorder_.state() == macro::RecorderState::Idle
                              ? qs(texts_.buttonStr[18])
                              : qs(texts_.buttonStr[19]);
                look.on = recorder_.state() != macro::RecorderState::Idle;
                break;
            case C::InsertDelay:
                caption = qs(texts_.msgStr[5]);
                break;
            case C::InsertInstruction:
                caption = qs(texts_.msgStr[3]);
                break;
            case C::InsertMove:
                caption = qs(texts_.msgStr[4]);
                break;
            case C::MacroType:
                // The caption index is 15 plus the type's offset from kMacroOnce, so these
                // captions line up only while macro types run consecutively from kMacroOnce.
                caption = qs(texts_.buttonStr[15 + static_cast<int>(macro::MacroType(m.type) -
                                                                    macro::kMacroOnce)]);
                break;
            case C::Clear:
                caption = qs(texts_.buttonStr[20]);
                break;
            case C::Undo:
                caption = QStringLiteral("↶");
                look.enabled = state_.canUndo();
                break;
            case C::Redo:
                caption = QStringLiteral("↷");
                look.enabled = state_.canRedo();
                break;
            case C::RecordIntervals:
                look.on = recorder_.settings().recordDelays;
                skin.checkBox(r, qs(texts_.buttonStr[21]), look);
                continue;
            case C::ChangeHotKey:
                caption = qs(texts_.hotkeyTipStr);
                look.on = recorder_.changingHotKey();
                break;
            case C::RecordClickPositions:
                look.on = recorder_.settings().recordClickPositions;
                skin.checkBox(r, qs(texts_.buttonStr[28]), look);
                continue;
            case C::RecordCursorTrack:
                look.on = recorder_.settings().recordCursorTrack;
                skin.checkBox(r, qs(texts_.buttonStr[29]), look);
                continue;
            case C::TrackInterval:
                // Only two captions exist: 50 ms shows the first and any other value the second;
                // run toggles between 50 and 200.
                caption = qs(recorder_.settings().trackIntervalMs == 50 ? texts_.recordMoveStr1
                                                                        : texts_.recordMoveStr2);
                break;
            case C::Import:
                caption = qs(texts_.buttonStr[12]);
                break;
            case C::Export:
                caption = qs(texts_.buttonStr[13]);
                break;
        }
        skin.pushButton(r, caption, look);
    }

    // The step panel starts 4 px above kStepTop and clips its contents, so partly scrolled rows do
    // not spill out.
    const QRectF list(left, kStepTop - 4, width() - left - 10, height() - kStepTop - 6);
    skin.panel(list, c.panel, c.border, 6);
    painter.save();
    painter.setClipRect(list);
    const int count = static_cast<int>(m.steps.size());
    const std::uint32_t t = now();
    // The loop includes count: that extra row is the end marker, which can hold the cursor but has
    // no step.
    for (int row = topRow_; row <= count; ++row) {
        const QRectF r = stepRect(row);
        // Stops at the first row that starts below the window.
        if (r.top() > height()) break;
        if (row == selectedRow_) painter.fillRect(r, c.raisedHover);
        // Steps that state_ reports as fresh at time t get the raised colour, painted over the
        // selection colour.
        if (row < count && state_.fresh(row, t)) painter.fillRect(r, c.raised);
        if (row == state_.cursor()) {
            // The cursor row is marked by a 2-pixel accent line along its top.
            painter.fillRect(QRectF(r.left(), r.top(), r.width(), 2), c.accent);
        }
        const QString text =
            row < count ? qs(rowNumber(row) + "   " +
                             macro::DescribeStep(texts_, m.steps[static_cast<std::size_t>(row)]))
                        : qs(texts_.endStr);
        skin.text(r.adjusted(10, 0, -10, 0), text, 12, row < count ? c.text : c.secondaryText);
    }
    painter.restore();

    // A lasting message, such as the capture or hot-key hint, stays until it is cleared;
    // hideEvent, recorderStopped and insertStep all clear it.
    if (!message_.empty()) {
        const QRectF box(left, height() - 40, width() - left - 10, 30);
        skin.panel(box, c.raised, c.accent, 6);
        skin.text(box.adjusted(10, 0, -10, 0), qs(message_), 12, c.warning);
    }
    if (progress_) {
        // The progress bar fills the gap between the name line, which ends at kTop+26, and the
        // first button row at kTop+34.
        const QRectF bar(left, kTop + 28, width() - left - 10, 4);
        painter.fillRect(bar, c.border);
        painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * *progress_, bar.height()),
                         c.accent);
    }
}

void MacroEditorWindow::mousePressEvent(QMouseEvent* event) {
    // Every press resets drag and wheel tracking, so a step drag or a wheel adjustment starts
    // fresh.
    pressedRow_ = -1;
    wheelRow_ = -1;
    // The name rectangle (x 320..620) is tested before the buttons; Import and Export share its
    // line further right.
    if (nameRect().contains(event->position())) {
        // "Click to change name"
        ask(fieldsFor(DialogMode::Name, texts_.macroEditorCapStr, texts_.msgStr[23],
                      state_.macro().name, static_cast<int>(kMacroNameLimit)),
            [this](const TextDialogFields& out) {
                state_.rename(cleanName(out.text, kMacroNameLimit));
                update();
            });
        return;
    }
    for (const auto& p : kPlaces) {
        if (commandRect(p.command).contains(event->position())) {
            run(p.command);
            return;
        }
    }
    const int row = stepRowAt(event->position());
    if (row < 0) return;
    // Clicking the end row clears the selection but still moves the cursor there; since
    // pressedRow_ follows the selection, the end row cannot be dragged.
    selectedRow_ = row < static_cast<int>(state_.macro().steps.size()) ? row : -1;
    state_.setCursor(row);
    pressedRow_ = selectedRow_;
    update();
}

void MacroEditorWindow::mouseReleaseEvent(QMouseEvent* event) {
    const int row = stepRowAt(event->position());
    const int count = static_cast<int>(state_.macro().steps.size());
    // A step dragged onto another row moves there.
    if (pressedRow_ >= 0 && row >= 0 && row != pressedRow_) {
        // A release on the end row lands on the last step, since count-1 is the highest index.
        const int to = std::min(row, count - 1);
        state_.moveStep(pressedRow_, to);
        selectedRow_ = to;
        update();
    }
    pressedRow_ = -1;
}

void MacroEditorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = stepRowAt(event->position());
    // Only real steps open an editor; the end row does nothing.
    if (row >= 0 && row < static_cast<int>(state_.macro().steps.size())) editRow(row);
}

void MacroEditorWindow::wheelEvent(QWheelEvent* event) {
    const int row = stepRowAt(event->position());
    const int count = static_cast<int>(state_.macro().steps.size());
    // Only the sign of the wheel delta is used, so each event counts as one unit.
    const int direction = event->angleDelta().y() > 0 ? 1 : -1;
    if (row >= 0 && row < count && waitValue(state_.macro().steps[static_cast<std::size_t>(row)])) {
        // One continuous adjustment: the same row turned the same way.
        if (row == wheelRow_ && direction == wheelDirection_) {
            ++wheelRepeat_;
        } else {
            wheelRow_ = row;
            wheelDirection_ = direction;
            wheelRepeat_ = 0;
        }
        // wheelRepeat_ counts repeated turns of the same row in the same direction and is passed
        // to stepWait with the current time.
        state_.stepWait(row, direction, wheelRepeat_, now());
        update();
        return;
    }
    // Otherwise the wheel scrolls 3 rows per event, with topRow_ held between 0 and count-5; e.g.
    // 12 steps, topRow_ 6, one turn down gives 9, clamped to 7.
    topRow_ = std::clamp(topRow_ - direction * 3, 0, std::max(0, count - 5));
    update();
}

void MacroEditorWindow::keyPressEvent(QKeyEvent* event) {
    // Any key ends a run of wheel adjustments.
    wheelRow_ = -1;
    if (event->matches(QKeySequence::Undo)) {
        run(Command::Undo);
    } else if (event->matches(QKeySequence::Redo) ||
               (event->key() == Qt::Key_Z &&
                event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
        // Ctrl+Shift+Z counts as redo as well as the platform's own Redo sequence.
        run(Command::Redo);
    } else if (event->key() == Qt::Key_F2) {
        if (const auto* row = tree_->selected()) renameRow(*row);
    } else if (event->key() == Qt::Key_Delete && selectedRow_ >= 0) {
        // The selection then moves to the new last step when it falls past the end, or to -1 when
        // the list is empty.
        state_.removeStep(selectedRow_);
        selectedRow_ = std::min(selectedRow_, static_cast<int>(state_.macro().steps.size()) - 1);
        update();
    } else {
        // Unhandled keys go on to QWidget.
        QWidget::keyPressEvent(event);
    }
}

void MacroEditorWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags from this window's own tree are accepted.
    if (event->source() == tree_) event->acceptProposedAction();
}

void MacroEditorWindow::dropEvent(QDropEvent* event) {
    // A library macro dropped on the step list opens it.
    if (!event->mimeData()->hasFormat(kMacroFileMimeType)) return;
    // The row to open is the tree's selection, not the mime data; the format check only makes sure
    // a macro file is being dragged.
    const auto* row = tree_->selected();
    if (row != nullptr) openRow(*row);
    event->acceptProposedAction();
}

void MacroEditorWindow::ask(TextDialogFields fields,
                            std::function<void(const TextDialogFields&)> onOk) {
    // Only OK runs onOk, and any other result drops the change. The single dialog_ is reused for
    // every prompt.
    dialog_->openWith(std::move(fields),
                      [onOk = std::move(onOk)](DialogResult result, const TextDialogFields& out) {
                          if (result == DialogResult::Ok) onOk(out);
                      });
}

void MacroEditorWindow::say(const std::string& text) {
    // open() shows the box window-modal and returns at once, and WA_DeleteOnClose frees it when
    // closed.
    auto* box = new QMessageBox(QMessageBox::Information, qs(texts_.macroEditorCapStr), qs(text),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MacroEditorWindow::run(Command command) {
    switch (command) {
        case C::NewMacro:
            ask(fieldsFor(DialogMode::Name, texts_.macroEditorCapStr, texts_.msgStr[24], {},
                          static_cast<int>(kMacroNameLimit)),
                [this](const TextDialogFields& out) {
                    // A new macro goes into the library root unless a folder row is selected. An
                    // empty name is allowed here, and save falls back to the default name.
                    std::filesystem::path folder = catalogue_.library().root();
                    if (const auto* row = tree_->selected();
                        row != nullptr && row->kind == TreeRowKind::LibraryFolder) {
                        folder = row->path;
                    }
                    state_.open(editorMacro(cleanName(out.text, kMacroNameLimit), macro::kMacroOnce,
                                            {}, MacroOrigin::New, folder.string(), -1));
                    selectedRow_ = -1;
                    update();
                });
            break;
        case C::NewFolder:
            ask(fieldsFor(DialogMode::Name, texts_.macroEditorCapStr, texts_.msgStr[26], {},
                          static_cast<int>(kFolderNameLimit)),
                [this](const TextDialogFields& out) {
                    const std::string name = cleanName(out.text, kFolderNameLimit);
                    if (name.empty()) return;
                    // parent id 0 is passed when no folder row is selected.
                    int parent = 0;
                    if (const auto* row = tree_->selected();
                        row != nullptr && row->kind == TreeRowKind::LibraryFolder) {
                        parent = row->libraryId;
                    }
                    std::string error;
                    // Errors are shown, but the library is reloaded and the tree rebuilt either
                    // way.
                    if (!catalogue_.library().createFolder(name, parent, &error)) say(error);
                    catalogue_.library().reload();
                    libraryChanged();
                });
            break;
        case C::Delete:
            if (const auto* row = tree_->selected()) deleteRow(*row);
            break;
        case C::Save:
            save();
            break;
        case C::Import:
            importMacro();
            break;
        case C::Export:
            exportMacro();
            break;
        case C::StoreInMouse: {
            const auto* row = tree_->selected();
            if (row != nullptr && row->kind == TreeRowKind::MouseSlot) storeInSlot(row->slot);
            break;
        }
        case C::LoadFromMouse: {
            const auto* row = tree_->selected();
            if (row != nullptr && row->kind == TreeRowKind::MouseSlot) openRow(*row);
            break;
        }
        case C::Record:
            // Record toggles: a running recorder is stopped; otherwise recording starts only if
            // the input could be opened.
            if (recorder_.state() != macro::RecorderState::Idle) {
                recorder_.stop();
            } else if (openInput()) {
                recorder_.start();
            }
            break;
        case C::InsertDelay:
            // Inserts a wait step of 1, stamped with the current time.
            state_.insert(macro::waitStep(1), now());
            break;
        case C::InsertInstruction:
            if (openInput()) {
                // Capture takes the next input as a step, and its hint stays up until insertStep
                // clears it.
                recorder_.startCapture();
                showLastingMessage(texts_.recordKeyTipStr);
            }
            break;
        case C::InsertMove:
            ask(moveFields(texts_.msgStr[4], MoveValue{}), [this](const TextDialogFields& out) {
                // Relative moves become move steps; absolute ones become moveTo steps with signed
                // coordinates.
                state_.insert(out.relative ? macro::moveStep(out.x, out.y)
                                           : macro::moveToSignedStep(out.x, out.y),
                              now());
                update();
            });
            break;
        case C::MacroType:
            state_.cycleType();
            break;
        case C::Clear:
            state_.clear();
            break;
        case C::Undo:
            state_.undo();
            break;
        case C::Redo:
            state_.redo();
            break;
        case C::RecordIntervals:
            recorder_.settings().recordDelays = !recorder_.settings().recordDelays;
            break;
        case C::ChangeHotKey:
            if (openInput()) {
                recorder_.beginHotKeyChange();
                showLastingMessage(texts_.hotkeyModifyStr);
            }
            break;
        case C::RecordClickPositions:
            recorder_.settings().recordClickPositions = !recorder_.settings().recordClickPositions;
            break;
        case C::RecordCursorTrack:
            recorder_.settings().recordCursorTrack = !recorder_.settings().recordCursorTrack;
            break;
        case C::TrackInterval:
            recorder_.settings().trackIntervalMs =
                recorder_.settings().trackIntervalMs == 50 ? 200 : 50;
            break;
    }
    // Every command repaints, including those that only opened a dialog.
    update();
}

void MacroEditorWindow::save() {
    if (!state_.changed()) return;
    const auto& m = state_.macro();
    // A macro that came from a mouse slot is saved back into its own slot, not to disk.
    if (m.origin == MacroOrigin::MouseSlot) {
        storeInSlot(m.slot);
        return;
    }
    const std::filesystem::path folder =
        m.path.empty() ? catalogue_.library().root() : std::filesystem::path(m.path);
    // A new macro never overwrites another one's file.
    const std::filesystem::path file =
        m.origin == MacroOrigin::LibraryFile
            ? std::filesystem::path(m.path)
            : newMacroPath(folder, m.name.empty() ? texts_.msgStr[24] : m.name);
    std::error_code ignored;
    // Errors from creating folders are ignored here; a failure shows up when the file is written.
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Unnamed macros are written under the default name text.
    const std::string name = m.name.empty() ? texts_.msgStr[24] : m.name;
    if (const auto error = macro::writeMacroFile(file, name, m.type, m.steps,
                                                 QDateTime::currentSecsSinceEpoch())) {
        say(macro::macroFileErrorText(texts_, *error));
        return;
    }
    // After a successful write, the macro is reopened as a library file at its file path, so later
    // saves write to that same file.
    EditorMacro saved = m;
    saved.name = name;
    saved.origin = MacroOrigin::LibraryFile;
    saved.path = file.string();
    state_.open(std::move(saved));
    // Tells the library about the file before the tree is rebuilt.
    catalogue_.library().fileSaved(file);
    libraryChanged();
}

void MacroEditorWindow::importMacro() {
    // An empty path means the chooser was cancelled.
    const QString path = chooseMacroToImport(this, chooseFile_);
    if (path.isEmpty()) return;
    auto read = macro::readMacroFile(path.toStdString());
    if (auto* error = std::get_if<macro::MacroFileError>(&read)) {
        say(macro::macroFileErrorText(texts_, *error));
        return;
    }
    auto& file = std::get<macro::MacroFile>(read);
    // The imported macro is not in the library yet: Save puts it into the top folder.
    state_.open(editorMacro(file.header.name, macro::MacroType(file.header.type),
                            std::move(file.steps), MacroOrigin::New,
                            catalogue_.library().root().string(), -1));
    // Marked unsaved so that Save is enabled and save() writes it.
    state_.markUnsaved();
    selectedRow_ = -1;
    update();
}

void MacroEditorWindow::exportMacro() {
    const auto& m = state_.macro();
    const std::string name = m.name.empty() ? texts_.msgStr[24] : m.name;
    const QString path = chooseMacroExportPath(this, chooseFile_, name);
    if (path.isEmpty()) return;
    // The export is a copy: a changed library macro still waits for its own Save.
    if (const auto error = macro::writeMacroFile(path.toStdString(), name, m.type, m.steps,
                                                 QDateTime::currentSecsSinceEpoch())) {
        say(macro::macroFileErrorText(texts_, *error));
    }
}

void MacroEditorWindow::showTreeMenu(const TreeRow& row, QPoint at) {
    // The menu deletes itself on close, and is freed directly below if it got no actions.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    skin_.styleMenu(*menu);
    // The favourite entry appears only when favoriteOffer returns an offer for this row; slots are
    // passed only while a model exists.
    if (const auto offer = favoriteOffer(texts_, row, model_ ? &model_->macroSlots : nullptr)) {
        menu->addAction(qs(offer->menuText), this, [this, row] { addToFavorite(row); });
    }
    if (renamable(row)) {
        menu->addAction(qs(texts_.msgStr[23]), this, [this, row] { renameRow(row); });
    }
    // Unreadable files can be deleted but not renamed.
    if (renamable(row) || row.kind == TreeRowKind::UnreadableFile) {
        menu->addAction(qs(texts_.buttonStr[25]), this, [this, row] { deleteRow(row); });
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(at);
}

void MacroEditorWindow::addToFavorite(const TreeRow& row) {
    // The offer is looked up again when the action runs rather than kept from the menu.
    const auto offer = favoriteOffer(texts_, row, model_ ? &model_->macroSlots : nullptr);
    if (!offer) return;
    ask(fieldsFor(DialogMode::Name, texts_.macroEditorCapStr, texts_.msgStr[24], offer->name,
                  static_cast<int>(kMacroNameLimit)),
        [this, row, source = offer->source](const TextDialogFields& out) {
            const std::string name = cleanName(out.text, kMacroNameLimit);
            if (source == FavoriteSource::MouseSlot) {
                // Slot macros are read from the mouse asynchronously and copied into the library
                // only if the read succeeds.
                transfers_.loadMacro(row.slot,
                                     [this, name](std::optional<macro::UploadedMacro> read) {
                                         if (read) keepInLibrary(name, read->type, read->steps);
                                     });
                return;
            }
            // Library favourites are read from their file and copied under the chosen name.
            auto read = macro::readMacroFile(row.path);
            if (auto* error = std::get_if<macro::MacroFileError>(&read)) {
                say(macro::macroFileErrorText(texts_, *error));
                return;
            }
            const auto& file = std::get<macro::MacroFile>(read);
            keepInLibrary(name, file.header.type, file.steps);
        });
}

void MacroEditorWindow::keepInLibrary(const std::string& typedName, std::uint32_t type,
                                      const macro::MacroSteps& steps) {
    // An empty name falls back to the default. The copy always goes into the library root under a
    // new path from newMacroPath, so no existing file is replaced.
    const std::string name = typedName.empty() ? texts_.msgStr[24] : typedName;
    const std::filesystem::path root = catalogue_.library().root();
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);
    const std::filesystem::path file = newMacroPath(root, name);
    if (const auto error =
            macro::writeMacroFile(file, name, type, steps, QDateTime::currentSecsSinceEpoch())) {
        say(macro::macroFileErrorText(texts_, *error));
        return;
    }
    catalogue_.library().fileSaved(file);
    libraryChanged();
}

void MacroEditorWindow::storeInSlot(int slot) {
    if (!model_) return;
    // store is a lambda so it can run at once or after the overwrite question is answered with OK.
    auto store = [this, slot] {
        EditorMacro stored = state_.forSlot(texts_.msgStr[24]);
        transfers_.storeMacro(slot, stored, [this, slot, stored](bool fitted) {
            // "Lack of space !!" is the mouse operation's own message.
            if (fitted) state_.storedInSlot(slot, stored);
            update();
        });
    };
    // overwriteQuestion decides for this slot whether to ask; without a question the store starts
    // at once.
    if (const auto question = overwriteQuestion(texts_, model_->macroSlots, slot)) {
        ask(fieldsFor(DialogMode::Question, texts_.macroEditorCapStr, *question),
            [store](const TextDialogFields&) { store(); });
    } else {
        store();
    }
}

void MacroEditorWindow::openRow(const TreeRow& row) {
    if (row.kind == TreeRowKind::LibraryFile) {
        // Library files are read synchronously and opened with their path, so Save writes back to
        // the same file.
        auto read = macro::readMacroFile(row.path);
        if (auto* error = std::get_if<macro::MacroFileError>(&read)) {
            say(macro::macroFileErrorText(texts_, *error));
            return;
        }
        auto& file = std::get<macro::MacroFile>(read);
        state_.open(editorMacro(file.header.name, macro::MacroType(file.header.type),
                                std::move(file.steps), MacroOrigin::LibraryFile, row.path, -1));
    } else if (row.kind == TreeRowKind::MouseSlot && model_ &&
               model_->macroSlots[static_cast<std::size_t>(row.slot)].used()) {
        const int slot = row.slot;
        // Slot macros arrive later through the callback; a failed read leaves the current macro
        // open.
        transfers_.loadMacro(slot, [this, slot](std::optional<macro::UploadedMacro> read) {
            if (!read) return;
            state_.open(editorMacro(read->name, read->type, std::move(read->steps),
                                    MacroOrigin::MouseSlot, {}, slot));
            selectedRow_ = -1;
            update();
        });
    }
    // The selection is cleared at once, and again when a slot's macro arrives.
    selectedRow_ = -1;
    update();
}

void MacroEditorWindow::editRow(int row) {
    const auto& step = state_.macro().steps[static_cast<std::size_t>(row)];
    if (const auto wait = waitValue(step)) {
        // A wait is edited as text of up to 5 characters, but the result is read back from
        // out.value.
        ask(fieldsFor(DialogMode::Name, texts_.msgStr[5], {}, std::to_string(*wait), 5),
            [this, row](const TextDialogFields& out) {
                state_.setWait(row, out.value, now());
                update();
            });
    } else if (const auto move = moveValue(step)) {
        // The move dialog starts from the step's own relative flag and coordinates, and all three
        // are written back.
        ask(moveFields(texts_.msgStr[4], *move), [this, row](const TextDialogFields& out) {
            state_.setMove(row, MoveValue{out.relative, out.x, out.y}, now());
            update();
        });
    }
}

void MacroEditorWindow::feed(const platform::GlobalInput& input) {
    const bool overRecord =
        isVisible() && commandRect(Command::Record).contains(mapFromGlobal(QCursor::pos()));
    feedRecorder(recorder_, input, input_.cursorPosition(), now(), overRecord);
    // Closes the input if that event left the recorder idle.
    closeInputWhenIdle();
    update();
}

void MacroEditorWindow::appendStep(const macro::MacroItem& step) {
    state_.append(step);
    // Counts the step rows that fit below kStepTop, less one; e.g. height 590 gives (590-230)/20 =
    // 18, so 17.
    const int visible = static_cast<int>((height() - kStepTop) / kStepHeight) - 1;
    // Scrolls so the newest step stays in view; e.g. 30 steps with 17 visible puts topRow_ at 13.
    topRow_ = std::max(0, static_cast<int>(state_.macro().steps.size()) - visible);
}

void MacroEditorWindow::insertStep(const macro::MacroItem& step) {
    state_.insert(step, now());
    // Inserting a captured step also removes the capture hint.
    clearLastingMessage();
}

void MacroEditorWindow::showLastingMessage(const std::string& text) {
    message_ = text;
    update();
}

void MacroEditorWindow::clearLastingMessage() {
    message_.clear();
    update();
}

void MacroEditorWindow::hotKeyChanged(std::uint16_t makeCode) {
    clearLastingMessage();
    // The owner is told only if it set onHotKeyChanged.
    if (onHotKeyChanged) onHotKeyChanged(makeCode);
}

void MacroEditorWindow::recorderStopped() {
    // Called when recording ends: closes the input so nothing is read while idle, and drops the
    // lasting message.
    input_.close();
    message_.clear();
    update();
}

}  // namespace tq58n::ui
