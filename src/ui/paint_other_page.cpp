/*
 * Draws the Other page. The top panel holds the PC-side options and, when a focus source is known,
 * a note naming it. The slider panel, the status readout and the bottom panel are drawn only while
 * the mouse is connected. Each slider placed on this page is drawn by a helper: it writes the
 * caption and the value above the track, draws one tick per whole position, then places the handle
 * at the shown value.
 */
#include "ui/main_window_paint.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/slider_values.h"

namespace tq58n::ui {
namespace {

// Whether the slider looks pressed, and whether its value text is drawn in full accent rather than
// the lighter tint, depends only on whether this index is the slider being dragged.
void paintOptionSlider(PaintContext& c, int index) {
    const SliderPlace& place = sliderPlace(index);
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    LookState look = c.look({ElementKind::Slider, index});
    look.pressed = c.state.draggedSlider() == index;
    const SliderRange range = sliderRange(place, c.facts);
    // The number shown and the handle's position both come from the state's shown value for this
    // model.
    const int value = c.state.shownSliderValue(index, c.facts.model);
    const QRectF track = toQt(place.track);
    // The caption row is 24 high and starts 28 above the track, leaving a 4-pixel gap. For
    // example, a track whose top is at 300 gets a row from 272 to 296.
    const QRectF captionRow(track.left(), track.top() - 28, track.width(), 24);
    c.sp.text(captionRow, qs(sliderCaption(place, c.texts)), 13, colours.text);
    c.sp.text(captionRow, qs(sliderValueText(place, value)), 14,
              look.pressed ? colours.accent : colours.accent.lighter(115),
              Qt::AlignRight | Qt::AlignVCenter, true);
    // One tick per position below the track.
    p.setPen(QPen(colours.border.lighter(130), 1));
    // The range includes both ends, so a minimum of 1 and a maximum of 5 draws five ticks. Each
    // tick runs from 2 to 7 pixels below the track.
    for (int v = range.minimum; v <= range.maximum; ++v) {
        const qreal x = sliderHandleX(place, range, v);
        p.drawLine(QPointF(x, track.bottom() + 2), QPointF(x, track.bottom() + 7));
    }
    c.sp.slider(track, sliderHandleX(place, range, value), look);
}

}  // namespace

void paintOtherPage(PaintContext& c) {
    const Palette& colours = c.sp.colours();
    // Groups: the PC-side options at the top, the mouse's options below.
    c.sp.panel(QRectF(20, 104, 860, 134), colours.panel, colours.border, 9);
    // The "%s" in the text is replaced with the focus source's name. With no source, no note is
    // drawn.
    if (!c.focusSource.empty()) {
        c.sp.text(QRectF(480, 204, 380, 24),
                  qs(c.texts.focusSourceStr).replace(QStringLiteral("%s"), qs(c.focusSource)), 12,
                  colours.secondaryText, Qt::AlignRight | Qt::AlignVCenter);
    }
    // While the mouse is not connected, the page stops after the top panel and its note.
    if (!c.facts.connected()) return;
    c.sp.panel(QRectF(20, 250, 860, 178), colours.panel, colours.border, 9);
    for (int s = 0; s < kSliderCount; ++s) {
        if (sliderPlace(s).page == kOtherPage) paintOptionSlider(c, s);
    }
    // The value the mouse reports with each status notification.
    const QRectF readout(700, 366, 160, 32);
    // The readout's caption uses the same 28/24 offset above its box as the slider captions use
    // above their tracks.
    c.sp.text(QRectF(readout.left(), readout.top() - 28, readout.width(), 24),
              qs(c.texts.adjustLiftStr[0]), 13, colours.text);
    c.sp.panel(readout, colours.raised, colours.border, 6);
    c.sp.text(readout, QString::number(c.statusValue), 14, colours.text, Qt::AlignCenter, true);
    c.sp.panel(QRectF(20, 444, 860, 66), colours.panel, colours.border, 9);
}

}  // namespace tq58n::ui
