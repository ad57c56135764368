#pragma once
// Painting the main window from its state: the frame (title bar, tabs, status line), the
// controls of the page, and each page's own elements. Only reads; never decides.

#include <optional>
#include <string>

#include "texts/text_tables.h"
#include "ui/skin_painter.h"
#include "ui/state/main_window_state.h"

namespace tq58n::ui {

struct PaintContext {
    SkinPainter& sp;
    const texts::TextTables& texts;
    const WindowFacts& facts;
    const MainWindowState& state;
    int statusValue = 0;             // the value the mouse's status notification last carried
    std::optional<double> progress;  // a long operation's progress, 0 to 1
    // Where per-application switching learns the foreground program ("X11", "GNOME", ...);
    // empty: not shown.
    std::string focusSource;

    // How an element looks now: hovered, pressed, focused, clickable.
    LookState look(Element element) const;
};

void paintFrame(PaintContext& context);
void paintControls(PaintContext& context);
void paintButtonPage(PaintContext& context);
void paintDpiPage(PaintContext& context);
void paintOtherPage(PaintContext& context);
void paintToolTip(PaintContext& context);

}  // namespace tq58n::ui
