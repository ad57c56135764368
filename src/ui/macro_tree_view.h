#pragma once
// The tree of functions, PC macros and mouse slots, drawn in the skin: rows indented by level,
// a triangle on rows that open and close, the selected row marked. A row that carries an
// assignment starts a drag onto the main window's buttons; a PC macro also carries its file.

#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/skin.h"
#include "ui/state/macro_tree.h"

namespace tq58n::ui {

class MacroTreeView : public QWidget {
public:
    MacroTreeView(const Skin& skin, QWidget* parent = nullptr);

    void setRows(std::vector<TreeRow> rows);
    const std::vector<TreeRow>& rows() const { return rows_; }
    const std::set<std::string>& collapsed() const { return collapsed_; }
    void setCollapsed(std::set<std::string> keys) { collapsed_ = std::move(keys); }
    // The selected row, or nullptr.
    const TreeRow* selected() const;
    void select(int index);
    // The row at a point of the widget, -1 for none.
    int rowAt(QPointF point) const;
    QRectF rowRect(int index) const;

    // An open or closed row changed (the owner rebuilds the rows), a row was chosen or
    // double-clicked.
    std::function<void()> onToggled;
    std::function<void(const TreeRow&)> onSelected;
    std::function<void(const TreeRow&)> onActivated;
    // A right click (or the menu key) on a row, with the screen point for a menu.
    std::function<void(const TreeRow&, QPoint)> onContextMenu;

    static constexpr int kRowHeight = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startDrag(const TreeRow& row);

    const Skin& skin_;
    std::vector<TreeRow> rows_;
    std::set<std::string> collapsed_;
    std::string selectedKey_;
    int top_ = 0;  // the first row shown
    int pressed_ = -1;
    QPointF pressPoint_;
};

}  // namespace tq58n::ui
