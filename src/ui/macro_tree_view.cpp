/*
 * Draws a scrolled list of fixed-height tree rows, each indented by its level with an optional
 * expand arrow and a right-aligned detail, and turns mouse input into the owner's callbacks:
 * selection, expand toggles, double-click activation, context menus and drags. The selection is
 * held as a row key, not an index, so it follows a row across setRows. Expand toggles only change
 * the collapsed key set and report through onToggled; the rows themselves come in through setRows.
 */
#include "ui/macro_tree_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

#include "ui/drag_format.h"
#include "ui/skin_painter.h"

namespace tq58n::ui {

MacroTreeView::MacroTreeView(const Skin& skin, QWidget* parent) : QWidget(parent), skin_(skin) {
    setMouseTracking(true);
}

void MacroTreeView::setRows(std::vector<TreeRow> rows) {
    rows_ = std::move(rows);
    const int visible = std::max(1, height() / kRowHeight);
    // Keeps the last page full: with 20 rows and 8 visible, top_ is at most 12; with fewer rows
    // than fit, it is 0.
    top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(rows_.size()) - visible));
    update();
}

const TreeRow* MacroTreeView::selected() const {
    for (const auto& row : rows_) {
        // An empty key stands for no selection, so it matches no row.
        if (!selectedKey_.empty() && row.key == selectedKey_) return &row;
    }
    return nullptr;
}

void MacroTreeView::select(int index) {
    // An index outside the rows changes nothing and fires no callback.
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    selectedKey_ = rows_[static_cast<std::size_t>(index)].key;
    update();
    if (onSelected) onSelected(rows_[static_cast<std::size_t>(index)]);
}

int MacroTreeView::rowAt(QPointF point) const {
    const int index = top_ + static_cast<int>(point.y()) / kRowHeight;
    // Points above the view or below the last row give -1.
    if (point.y() < 0 || index >= static_cast<int>(rows_.size())) return -1;
    return index;
}

QRectF MacroTreeView::rowRect(int index) const {
    return {0.0, static_cast<qreal>((index - top_) * kRowHeight), static_cast<qreal>(width()),
            static_cast<qreal>(kRowHeight)};
}

void MacroTreeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SkinPainter skin(painter, skin_);
    const Palette& c = skin.colours();
    painter.fillRect(rect(), c.panel);
    for (int i = top_; i < static_cast<int>(rows_.size()); ++i) {
        const QRectF r = rowRect(i);
        // Rows starting below the bottom edge are not drawn.
        if (r.top() > height()) break;
        const TreeRow& row = rows_[static_cast<std::size_t>(i)];
        if (row.key == selectedKey_) painter.fillRect(r, c.raisedHover);
        // Level 2 indents 36 pixels; the arrow centres 4 pixels in and the text starts 14 past the
        // indent.
        const qreal indent = 8 + 14.0 * row.level;
        if (row.expandable) {
            QPainterPath arrow;
            const QPointF m(indent + 4, r.center().y());
            if (row.expanded) {
                arrow.moveTo(m + QPointF(-4, -2));
                arrow.lineTo(m + QPointF(4, -2));
                arrow.lineTo(m + QPointF(0, 3));
            } else {
                arrow.moveTo(m + QPointF(-2, -4));
                arrow.lineTo(m + QPointF(3, 0));
                arrow.lineTo(m + QPointF(-2, 4));
            }
            arrow.closeSubpath();
            painter.fillPath(arrow, c.secondaryText);
        }
        const bool heading = row.kind == TreeRowKind::Heading;
        // Free-memory and greyed rows use the secondary colour, headings the accent, all others
        // the plain text colour.
        const QColor colour = row.kind == TreeRowKind::FreeMemory || row.greyed ? c.secondaryText
                              : heading                                         ? c.accent
                                                                                : c.text;
        const QRectF textRect = r.adjusted(indent + 14, 0, -6, 0);
        if (row.detail.empty()) {
            skin.elidedText(textRect, qs(row.text), 12, colour, Qt::AlignLeft | Qt::AlignVCenter,
                            heading);
        } else {
            QFont small = painter.font();
            small.setPixelSize(10);
            // The detail takes its measured width plus 10 pixels, capped at 74% of the text area,
            // and the name is elided into what is left.
            const qreal detailWidth =
                std::min<qreal>(textRect.width() * 0.74,
                                QFontMetricsF(small).horizontalAdvance(qs(row.detail)) + 10);
            skin.elidedText(textRect.adjusted(0, 0, -detailWidth, 0), qs(row.text), 12, colour);
            skin.elidedText(textRect.adjusted(textRect.width() - detailWidth, 0, 0, 0),
                            qs(row.detail), 10, c.secondaryText, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void MacroTreeView::mousePressEvent(QMouseEvent* event) {
    pressed_ = rowAt(event->position());
    pressPoint_ = event->position();
    if (pressed_ < 0 || event->button() != Qt::LeftButton) return;
    const TreeRow& row = rows_[static_cast<std::size_t>(pressed_)];
    // Matches the painted text start, so a press left of the text on an expandable row, or
    // anywhere on an expandable heading, toggles it instead of selecting; pressed_ is reset so
    // that press starts no drag.
    const qreal arrowRight = 8 + 14.0 * row.level + 14;
    if (row.expandable &&
        (event->position().x() < arrowRight || row.kind == TreeRowKind::Heading)) {
        if (row.expanded) {
            collapsed_.insert(row.key);
        } else {
            collapsed_.erase(row.key);
        }
        pressed_ = -1;
        if (onToggled) onToggled();
        return;
    }
    select(pressed_);
}

void MacroTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    // A drag starts only after the held left button moves the platform's drag distance, and
    // pressed_ is cleared so one press starts at most one drag.
    if ((event->position() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // A copy, since the blocking drag keeps events running and rows_ may be replaced meanwhile.
    const TreeRow row = rows_[static_cast<std::size_t>(pressed_)];
    pressed_ = -1;
    if (row.dragItem) startDrag(row);
}

void MacroTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = rowAt(event->position());
    if (index >= 0 && onActivated) onActivated(rows_[static_cast<std::size_t>(index)]);
}

void MacroTreeView::wheelEvent(QWheelEvent* event) {
    const int visible = std::max(1, height() / kRowHeight);
    const int last = std::max(0, static_cast<int>(rows_.size()) - visible);
    // Each 40 units of wheel angle scroll one row, so a 120-unit notch moves three rows; turning
    // the wheel up moves toward the first row.
    top_ = std::clamp(top_ - event->angleDelta().y() / 40, 0, last);
    update();
}

void MacroTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's row, or the selected one for the menu key.
    int index = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : -1;
    if (index < 0) {
        const auto it = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const TreeRow& row) { return row.key == selectedKey_; });
        // With nothing selected, the menu key shows no menu.
        if (it == rows_.end()) return;
        index = static_cast<int>(it - rows_.begin());
    }
    // The row becomes selected before onContextMenu is called for it.
    select(index);
    if (onContextMenu) onContextMenu(rows_[static_cast<std::size_t>(index)], event->globalPos());
}

void MacroTreeView::startDrag(const TreeRow& row) {
    auto* mime = new QMimeData;
    mime->setData(kAssignmentMimeType, encodeAssignment(*row.dragItem));
    // Library files, and functions with a path, also carry their file path in a second format.
    if (row.kind == TreeRowKind::LibraryFile ||
        (row.kind == TreeRowKind::Function && !row.path.empty())) {
        mime->setData(kMacroFileMimeType, QByteArray::fromStdString(row.path));
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

}  // namespace tq58n::ui
