/*
 * Paints the DPI page: one row for each DPI level the mouse has, up to kDpiLevels. Each row has a
 * select box numbered from 1, an enable mark taken from the model's level mask, and X and Y
 * sliders. Slider handles and value texts come from the window state's shownSliderValue and the
 * range sliderRange gives for the facts.
 */
#include "ui/main_window_paint.h"
#include "ui/state/areas.h"
#include "ui/state/slider_values.h"

namespace tq58n::ui {
namespace {

constexpr qreal kLevelPitch = 90;
constexpr qreal kValueLeft = 684;

void paintSlider(PaintContext& c, int index, const QString& label) {
    const SliderPlace& place = sliderPlace(index);
    const Palette& colours = c.sp.colours();
    const Element element{ElementKind::Slider, index};
    LookState look = c.look(element);
    // Pressed follows the dragged slider rather than look()'s hover-based press, so the handle
    // stays pressed while the pointer leaves it.
    look.pressed = c.state.draggedSlider() == index;
    const SliderRange range = sliderRange(place, c.facts);
    const int value = c.state.shownSliderValue(index, c.facts.model);
    const QRectF track = toQt(place.track);
    c.sp.text(QRectF(track.left() - 24, track.top(), 16, track.height()), label, 12,
              colours.secondaryText, Qt::AlignRight | Qt::AlignVCenter, true);
    c.sp.slider(track, sliderHandleX(place, range, value), look);
    // The value is right-aligned in a column from x 684 to 754, with the unit at x 760.
    c.sp.text(QRectF(kValueLeft, track.top() - 2, 70, track.height() + 4),
              qs(sliderValueText(place, value)), 15, look.pressed ? colours.accent : colours.text,
              Qt::AlignRight | Qt::AlignVCenter, true);
    c.sp.text(QRectF(kValueLeft + 76, track.top() - 2, 40, track.height() + 4),
              QStringLiteral("DPI"), 11, colours.secondaryText);
}

void paintLevel(PaintContext& c, int level) {
    const Palette& colours = c.sp.colours();
    const config::ConfigurationModel& model = c.facts.model;
    const bool current = level == model.currentDpiLevel;
    // Rows are 90 pixels apart from y 102, so level 2 starts at y 282.
    const QRectF row(20, 102 + kLevelPitch * level, 860, 78);
    QColor fill = colours.panel;
    if (current) {
        fill = colours.accent;
        fill.setAlpha(22);
    }
    c.sp.panel(row, fill, current ? colours.accent.darker(150) : colours.border, 9);

    const Element select{ElementKind::LevelSelect, level};
    const LookState look = c.look(select);
    const QRectF box = toQt(levelSelectRect(level));
    c.sp.panel(box, current ? colours.accent : (look.hover ? colours.raisedHover : colours.raised),
               look.hover ? colours.accent : colours.border, 8);
    c.sp.text(box, QString::number(level + 1), 16, current ? colours.accentText : colours.text,
              Qt::AlignCenter, true);
    if (look.focused) c.sp.focusRing(box, 8);

    LookState mark = c.look({ElementKind::LevelEnable, level});
    // Bit number level of the mask: a mask of 0b101 enables levels 0 and 2.
    mark.on = ((model.dpiLevelMask >> level) & 1) != 0;
    c.sp.box(toQt(levelEnableRect(level)), mark);
    if (mark.focused) c.sp.focusRing(toQt(levelEnableRect(level)), 4);

    // Sliders are indexed two per level, so level 2 uses slider 4 for X and 5 for Y.
    paintSlider(c, 2 * level, QStringLiteral("X"));
    paintSlider(c, 2 * level + 1, QStringLiteral("Y"));
}

}  // namespace

void paintDpiPage(PaintContext& c) {
    if (!c.facts.connected()) return;
    // Levels are capped at kDpiLevels even if the model reports more.
    const int levels = std::min(c.facts.model.dpiLevelCount, kDpiLevels);
    for (int level = 0; level < levels; ++level) paintLevel(c, level);
}

}  // namespace tq58n::ui
