#pragma once
// The function list window: the tree of functions, PC macros and mouse slots beside the main
// window, whose rows are dragged onto the mouse drawing's buttons, with the "Quick Drop
// Function" hint below.

#include <QWidget>
#include <optional>
#include <set>
#include <string>

#include "config/configuration_model.h"
#include "texts/text_tables.h"
#include "ui/macro_tree_view.h"
#include "ui/skin.h"
#include "ui/state/macro_catalogue.h"

namespace tq58n::ui {

class FunctionListWindow : public QWidget {
public:
    FunctionListWindow(const texts::TextTables& texts, const Skin& skin, MacroCatalogue& catalogue);

    // The mouse's model, or nothing without a mouse; the tree is rebuilt.
    void setModel(std::optional<config::ConfigurationModel> model);
    void rebuild();
    MacroTreeView& tree() { return *tree_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF hintRect() const;

    const texts::TextTables& texts_;
    const Skin& skin_;
    MacroCatalogue& catalogue_;
    std::optional<config::ConfigurationModel> model_;
    MacroTreeView* tree_;
    std::set<std::string> seenCategories_;
};

}  // namespace tq58n::ui
