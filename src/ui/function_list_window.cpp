/*
 * Runs the function list window: a MacroTreeView sits between a painted caption bar and a painted
 * hint panel, filled with rows that the shared MacroCatalogue builds for the current model. A new
 * model or any expand or collapse in the tree rebuilds the rows. Function categories are closed
 * the first time they appear, and after that the user's choice is kept.
 */
#include "ui/function_list_window.h"

#include "ui/skin_painter.h"

namespace tq58n::ui {

namespace {

constexpr int kCaptionHeight = 40;
constexpr int kHintHeight = 64;

}  // namespace

FunctionListWindow::FunctionListWindow(const texts::TextTables& texts, const Skin& skin,
                                       MacroCatalogue& catalogue)
    : texts_(texts), skin_(skin), catalogue_(catalogue), tree_(new MacroTreeView(skin, this)) {
    setWindowTitle(qs(texts_.msgStr[0]));
    resize(340, 590);
    // A toggle triggers rebuild, which reads the tree's new collapsed set.
    tree_->onToggled = [this] { rebuild(); };
}

void FunctionListWindow::setModel(std::optional<config::ConfigurationModel> model) {
    model_ = std::move(model);
    rebuild();
}

void FunctionListWindow::rebuild() {
    // Rows are first built with the current collapsed set; with no model, the catalogue gets null.
    auto rows = catalogue_.rows(model_ ? &*model_ : nullptr, tree_->collapsed());
    // Function categories start closed, so that the whole tree fits at first sight.
    std::set<std::string> closed = tree_->collapsed();
    bool fresh = false;
    for (const auto& row : rows) {
        if (row.kind == TreeRowKind::Category && row.key.rfind("functions/", 0) == 0 &&
            seenCategories_.insert(row.key).second) {
            closed.insert(row.key);
            fresh = true;
        }
    }
    if (fresh) {
        tree_->setCollapsed(closed);
        // The rows are built again because the first set was made with those categories still
        // open.
        rows = catalogue_.rows(model_ ? &*model_ : nullptr, closed);
    }
    tree_->setRows(std::move(rows));
}

QRectF FunctionListWindow::hintRect() const {
    // The hint panel starts 64 px above the bottom and is 56 px high, leaving 8 px below it; for a
    // 590-pixel window it spans y 526..582.
    return {12.0, static_cast<qreal>(height() - kHintHeight), width() - 24.0,
            static_cast<qreal>(kHintHeight - 8)};
}

void FunctionListWindow::resizeEvent(QResizeEvent*) {
    // The tree fills the space between the 40-pixel caption band and the 64-pixel hint band, with
    // 8-pixel side margins.
    tree_->setGeometry(8, kCaptionHeight, width() - 16, height() - kCaptionHeight - kHintHeight);
}

void FunctionListWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SkinPainter skin(painter, skin_);
    const Palette& c = skin.colours();
    painter.fillRect(rect(), c.window);
    skin.captionBar(QRectF(0, 0, width(), kCaptionHeight - 6), qs(texts_.msgStr[0]));
    skin.panel(hintRect(), c.panel, c.border, 6);
    skin.text(hintRect().adjusted(8, 4, -8, -4), qs(texts_.msgStr[8]), 11, c.secondaryText,
              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
}

}  // namespace tq58n::ui
