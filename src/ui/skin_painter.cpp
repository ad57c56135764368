/*
 * Draws the program's controls onto one borrowed QPainter in the skin's fonts and palette. Each
 * method sets the pen, brush and font it needs itself and leaves them set, so no call depends on
 * what an earlier one drew. box, slider and focusRing switch antialiasing on and leave it on for
 * later drawing on the same painter. The compound controls are built from the simpler ones:
 * buttons and tool tips from panel and text, and check boxes from box and elidedText. All the
 * methods accept focusRing as a last layer.
 */
#include "ui/skin_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace tq58n::ui {

void SkinPainter::text(const QRectF& rect, const QString& text, int pixelSize, const QColor& colour,
                       int flags, bool bold) {
    p_.setFont(skin_.font(pixelSize, bold));
    p_.setPen(colour);
    p_.drawText(rect, flags, text);
}

void SkinPainter::elidedText(const QRectF& rect, const QString& text, int pixelSize,
                             const QColor& colour, int flags, bool bold) {
    const QFont font = skin_.font(pixelSize, bold);
    // The ellipsis is measured with the same font that is then set on the painter, so the cut text
    // fits rect.width().
    const QString cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    p_.setFont(font);
    p_.setPen(colour);
    p_.drawText(rect, flags, cut);
}

void SkinPainter::panel(const QRectF& rect, const QColor& fill, const QColor& border,
                        qreal radius) {
    // An invalid colour, as in QColor(), draws no border at all. Insetting by half a pixel puts
    // the 1-pixel pen on pixel centres inside the rectangle.
    p_.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p_.setBrush(fill);
    p_.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void SkinPainter::pushButton(const QRectF& rect, const QString& caption, const LookState& look) {
    const Palette& c = colours();
    QColor fill = look.hover ? c.raisedHover : c.raised;
    // Later checks win: disabled beats pressed, and pressed beats hover. The accent border shows
    // only on hover while the button is enabled.
    if (look.pressed) fill = c.accent.darker(160);
    if (!look.enabled) fill = c.panel;
    panel(rect, fill, look.hover && look.enabled ? c.accent : c.border, 6);
    text(rect, caption, 13, look.enabled ? c.text : c.disabledText, Qt::AlignCenter);
    if (look.focused) focusRing(rect);
}

void SkinPainter::tab(const QRectF& rect, const QString& caption, const LookState& look) {
    const Palette& c = colours();
    if (look.on) {
        panel(rect, c.raised, c.border, 6);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c.accent);
        // The underline is a 3-pixel accent bar on the tab's bottom edge, inset 14 pixels at each
        // side; a 100-pixel tab gets a 72-pixel bar.
        p_.drawRoundedRect(QRectF(rect.left() + 14, rect.bottom() - 3, rect.width() - 28, 3), 1.5,
                           1.5);
    } else if (look.hover && look.enabled) {
        panel(rect, c.panel, QColor(), 6);
    }
    // Text colour precedence: the selected tab uses normal text, hover on an enabled tab brightens
    // it, and a disabled tab that is not selected is greyed.
    QColor colour = look.on ? c.text : c.secondaryText;
    if (look.hover && look.enabled) colour = c.text;
    if (!look.enabled && !look.on) colour = c.disabledText;
    text(rect, caption, 14, colour, Qt::AlignCenter, look.on);
    if (look.focused) focusRing(rect);
}

void SkinPainter::box(const QRectF& rect, const LookState& look) {
    const Palette& c = colours();
    p_.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.on) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(look.enabled ? c.accent : c.disabledText);
        p_.drawRoundedRect(r, 3.5, 3.5);
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with the box size.
        tick.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
        tick.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.32);
        // The stroke grows with the box but never goes below 1.6; an 18-pixel box, inset to 17,
        // gives 17/9 ≈ 1.89.
        p_.setPen(QPen(c.accentText, qMax<qreal>(1.6, r.width() / 9), Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(tick);
    } else {
        p_.setPen(QPen(look.hover && look.enabled ? c.accent : c.secondaryText.darker(130), 1.2));
        p_.setBrush(c.window);
        p_.drawRoundedRect(r, 3.5, 3.5);
    }
}

void SkinPainter::checkBox(const QRectF& rect, const QString& caption, const LookState& look) {
    const Palette& c = colours();
    const qreal size = 18;
    // The box is 18 pixels, 2 pixels in from the left and centred vertically. With rect.left() at
    // 0 the box covers 2–20 and the caption starts at 30.
    const QRectF boxRect(rect.left() + 2, rect.center().y() - size / 2, size, size);
    box(boxRect, look);
    const QRectF textRect(boxRect.right() + 10, rect.top(), rect.right() - boxRect.right() - 10,
                          rect.height());
    QColor colour = look.enabled ? c.text : c.disabledText;
    if (look.hover && look.enabled) colour = c.text.lighter(110);
    elidedText(textRect, caption, 13, colour);
    if (look.focused) focusRing(rect.adjusted(-4, 0, 4, 0));
}

void SkinPainter::slider(const QRectF& track, qreal handleX, const LookState& look) {
    const Palette& c = colours();
    p_.setRenderHint(QPainter::Antialiasing, true);
    const qreal y = track.center().y();
    const QRectF groove(track.left(), y - 2.5, track.width(), 5);
    p_.setPen(Qt::NoPen);
    p_.setBrush(c.raised.lighter(115));
    p_.drawRoundedRect(groove, 2.5, 2.5);
    p_.setBrush(look.enabled ? c.accent : c.disabledText);
    // The accent fill runs from the track's left edge to handleX, so a handle at the left edge
    // leaves the fill at zero width.
    p_.drawRoundedRect(QRectF(track.left(), y - 2.5, handleX - track.left(), 5), 2.5, 2.5);
    const qreal radius = look.hover || look.pressed ? 8 : 7;
    p_.setBrush(look.enabled ? c.text : c.secondaryText);
    p_.setPen(QPen(look.enabled ? c.accent : c.border, 2));
    p_.drawEllipse(QPointF(handleX, y), radius, radius);
    // The ring reaches past the track ends to take in the handle, and its corner radius is half
    // the track's height.
    if (look.focused) focusRing(track.adjusted(-10, -3, 10, 3), track.height() / 2);
}

void SkinPainter::focusRing(const QRectF& rect, qreal radius) {
    p_.setRenderHint(QPainter::Antialiasing, true);
    QColor ring = colours().accent;
    ring.setAlpha(200);
    p_.setPen(QPen(ring, 1.5, Qt::DashLine));
    p_.setBrush(Qt::NoBrush);
    // The ring is drawn 2 pixels outside the rectangle, so it does not cover the control's own
    // border.
    p_.drawRoundedRect(rect.adjusted(-2, -2, 2, 2), radius, radius);
}

void SkinPainter::toolTip(const QRectF& anchor, const QString& text, const QRectF& bounds) {
    const QFont font = skin_.font(12);
    const QFontMetricsF metrics(font);
    // The text is wrapped within a 320-by-200 box to measure it. The tip adds 10 pixels of padding
    // at each side and 6 above and below; a 150×16 text gives a 170×28 tip, 6 pixels under the
    // anchor.
    const QRectF textBounds =
        metrics.boundingRect(QRectF(0, 0, 320, 200), Qt::TextWordWrap | Qt::AlignLeft, text);
    QRectF tip(anchor.left(), anchor.bottom() + 6, textBounds.width() + 20,
               textBounds.height() + 12);
    // A tip that would pass the bottom of bounds goes above the anchor instead, and one past the
    // right edge is moved left to 6 pixels inside.
    if (tip.bottom() > bounds.bottom()) tip.moveBottom(anchor.top() - 6);
    if (tip.right() > bounds.right()) tip.moveRight(bounds.right() - 6);
    panel(tip, colours().raisedHover, colours().accent.darker(140), 6);
    p_.setFont(font);
    p_.setPen(colours().text);
    p_.drawText(tip.adjusted(10, 6, -10, -6), Qt::TextWordWrap | Qt::AlignLeft, text);
}

void SkinPainter::captionBar(const QRectF& bar, const QString& title) {
    p_.fillRect(bar, colours().titleBar);
    // The title is inset 14 pixels at each end, drawn bold at 14 pixels.
    text(bar.adjusted(14, 0, -14, 0), title, 14, colours().text, Qt::AlignLeft | Qt::AlignVCenter,
         true);
}

}  // namespace tq58n::ui
