/*
 * Draws the small picture for one function cell with QPainter. paintFunctionGlyph chooses the
 * picture from the item's type: a mouse seen from above, a rounded text badge, a crossed circle or
 * a large media symbol. Colours come from the skin's palette. The lit flag switches only the line
 * colour, and every fill uses the accent colour. The painter is saved before drawing and restored
 * after, so pens, brushes, fonts and render hints set here do not reach the caller; types without
 * a case draw nothing.
 */
#include "ui/function_glyph.h"

#include <QPainterPath>

#include "functions/button_assignment.h"

namespace tq58n::ui {

namespace {

namespace type = functions::type;
namespace bit = functions::mouse_bit;

// A mouse from above; the parts given by the button bits are filled, a wheel step adds an
// arrow over the wheel, a tilt an arrow beside it.
void paintMouse(QPainter& p, const QRectF& area, const QColor& line, const QColor& fill, int bits,
                int wheelStep, int tilt) {
    // The body is a fixed 36×54 rectangle centred in area, so the drawing does not scale with the
    // cell; for an area centred at (50,50) it spans x 32..68 and y 23..77.
    const QRectF body(area.center().x() - 18, area.center().y() - 27, 36, 54);
    QPainterPath outline;
    // The corner radius is half the width, so the top and bottom ends are full semicircles.
    outline.addRoundedRect(body, 18, 18);
    // The button zone is the top 22 pixels of the body, and split is the line under both buttons.
    const qreal split = body.top() + 22;
    const QRectF left(body.left(), body.top(), body.width() / 2, split - body.top());
    const QRectF right(body.center().x(), body.top(), body.width() / 2, split - body.top());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Each half rectangle is intersected with the rounded outline, so the fill follows the curved
    // top instead of spilling past it.
    if ((bits & bit::kLeft) != 0)
        p.drawPath(outline.intersected([&] {
            QPainterPath r;
            r.addRect(left);
            return r;
        }()));
    if ((bits & bit::kRight) != 0)
        p.drawPath(outline.intersected([&] {
            QPainterPath r;
            r.addRect(right);
            return r;
        }()));
    // The outlines are drawn after the fills so the 2-pixel line stays visible on top of the
    // accent colour.
    p.setPen(QPen(line, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.drawLine(QPointF(body.left(), split), QPointF(body.right(), split));
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), split));
    const QRectF wheel(body.center().x() - 3.5, body.top() + 6, 7, 12);
    // The wheel is filled only when the middle bit is set; otherwise a transparent brush leaves
    // just its outline.
    p.setBrush((bits & bit::kMiddle) != 0 ? fill : QColor(Qt::transparent));
    p.drawRoundedRect(wheel, 3, 3);
    // Side buttons on the left flank: forward above backward.
    const QRectF forward(body.left() - 6, body.top() + 26, 5, 9);
    // Both side buttons are 5 pixels wide and start 6 pixels left of the body, leaving a 1-pixel
    // gap; backward starts 11 pixels below forward.
    const QRectF backward(body.left() - 6, body.top() + 37, 5, 9);
    p.setBrush((bits & bit::kForward) != 0 ? fill : QColor(Qt::transparent));
    p.drawRect(forward);
    p.setBrush((bits & bit::kBackward) != 0 ? fill : QColor(Qt::transparent));
    p.drawRect(backward);
    // The arrows use the fill colour with round caps and joins, so they read as accent marks
    // rather than outline.
    p.setPen(QPen(fill, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF w = wheel.center();
    if (wheelStep != 0) {
        // Only the sign of wheelStep matters: a positive value points up (negative y in Qt
        // coordinates), a negative one points down.
        const qreal dir = wheelStep > 0 ? -1 : 1;
        // Example: with wheelStep 1, dir is -1 and the tip sits 20 px above the wheel centre; the
        // two head strokes run to (±5, +5) from the tip, forming a ^ shape.
        const QPointF tip(w.x(), w.y() + dir * 20);
        p.drawLine(w, tip);
        p.drawLine(tip, tip + QPointF(-5, -dir * 5));
        p.drawLine(tip, tip + QPointF(5, -dir * 5));
    }
    if (tilt != 0) {
        // tilt is used as a signed multiplier. With 1 the arrow runs from 8 to 30 px right of the
        // wheel centre, with -1 it is mirrored to the left, and larger magnitudes would stretch
        // it.
        const QPointF tip(w.x() + tilt * 30, w.y());
        p.drawLine(QPointF(w.x() + tilt * 8, w.y()), tip);
        p.drawLine(tip, tip + QPointF(-tilt * 5, -5));
        p.drawLine(tip, tip + QPointF(-tilt * 5, 5));
    }
}

// A short mark in a rounded badge: the DPI functions, the profile switch.
void paintBadge(QPainter& p, const Skin& skin, const QRectF& area, const QString& top,
                const QString& bottom, const QColor& line) {
    // The badge is a fixed 60×44 rectangle centred in area, whatever the area's size.
    const QRectF badge(area.center().x() - 30, area.center().y() - 22, 60, 44);
    p.setPen(QPen(line, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(badge, 8, 8);
    // With no bottom text, the top text is larger (17) and centred in the whole badge; with two
    // texts it shrinks to 13 and takes the upper part.
    p.setFont(skin.font(bottom.isEmpty() ? 17 : 13, true));
    // adjusted(0,2,0,-20) gives badge-relative y 2..24, and the bottom line below uses y 20..42,
    // so the two text boxes overlap by 4 pixels.
    p.drawText(bottom.isEmpty() ? badge : badge.adjusted(0, 2, 0, -20), Qt::AlignCenter, top);
    if (!bottom.isEmpty()) {
        p.setFont(skin.font(15, true));
        p.drawText(badge.adjusted(0, 20, 0, -2), Qt::AlignCenter, bottom);
    }
}

// Maps a usage number, which the caller builds from p1 as the low byte and p2 as the high byte, to
// a short symbol string; any number without its own case gets the plain note.
QString mediaSymbol(int usage) {
    switch (usage) {
        case 0xE9:
            return QStringLiteral("♪+");
        case 0xEA:
            return QStringLiteral("♪−");
        case 0xE2:
            return QStringLiteral("♪×");
        case 0xCD:
            return QStringLiteral("▶‖");
        case 0xB0:
            return QStringLiteral("▶");
        case 0xB5:
            return QStringLiteral("▶▶|");
        case 0xB6:
            return QStringLiteral("|◀◀");
        case 0xB3:
            return QStringLiteral("▶▶");
        case 0xB4:
            return QStringLiteral("◀◀");
        case 0xB7:
            return QStringLiteral("■");
        case 0x183:
            return QStringLiteral("♫");
        case 0x18A:
            return QStringLiteral("✉");
        case 0x192:
            return QStringLiteral("±");
        case 0x194:
            return QStringLiteral("▭");
        case 0x223:
            return QStringLiteral("⌂");
        default:
            return QStringLiteral("♪");
    }
}

}  // namespace

// Only item.type, p1 and p2 are read. area supplies the centre for the fixed-size drawings and the
// full text box for media symbols.
void paintFunctionGlyph(QPainter& p, const Skin& skin, const functions::_FITEM_& item,
                        const QRectF& area, bool lit) {
    const Palette& c = skin.palette();
    // lit changes only the outline and text colour; the accent fills stay the same either way.
    const QColor line = lit ? c.text : c.secondaryText;
    const QColor fill = c.accent;
    p.save();
    // Antialiasing is switched on inside the save/restore pair, so the caller's setting comes back
    // afterwards.
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (item.type) {
        case type::kMouse:
            // p1 is the button bit mask. p2 is reinterpreted as a signed 8-bit wheel step, so a
            // stored 255 becomes -1 and draws a downward arrow.
            paintMouse(p, area, line, fill, item.p1, static_cast<std::int8_t>(item.p2), 0);
            break;
        case type::kMacroFirekey:  // the tilt built-ins
            paintMouse(p, area, line, fill, 0, 0,
                       item.p1 + 256 * item.p2 == functions::kBuiltInTiltRight ? 1 : -1);
            break;
        case type::kDpiFirekey:
            // p1 is tested before p2, so when both are 255 the Y badge wins.
            if (item.p1 == 255) {
                paintBadge(p, skin, area, QStringLiteral("Y"), QStringLiteral("—"), line);
            } else if (item.p2 == 255) {
                paintBadge(p, skin, area, QStringLiteral("X"), QStringLiteral("—"), line);
            } else {
                paintBadge(p, skin, area, QStringLiteral("DPI"), QStringLiteral("»"), line);
            }
            break;
        case type::kDpiUp:
            paintBadge(p, skin, area, QStringLiteral("DPI"), QStringLiteral("+"), line);
            break;
        case type::kDpiDown:
            paintBadge(p, skin, area, QStringLiteral("DPI"), QStringLiteral("−"), line);
            break;
        case type::kDpiLoop:
            paintBadge(p, skin, area, QStringLiteral("DPI"), QStringLiteral("↻"), line);
            break;
        case type::kAdjustDpi:
            paintBadge(p, skin, area, QStringLiteral("DPI"), QStringLiteral("±"), line);
            break;
        case type::kProfileSwitch:
            paintBadge(p, skin, area, QStringLiteral("P"), QStringLiteral("↻"), line);
            break;
        case type::kNoFunction: {
            p.setPen(QPen(line, 2.5));
            p.setBrush(Qt::NoBrush);
            const QPointF m = area.center();
            // A circle of radius 20 crossed by a diagonal from lower left to upper right.
            p.drawEllipse(m, 20, 20);
            p.drawLine(m + QPointF(-14, 14), m + QPointF(14, -14));
            break;
        }
        case type::kHidKey2:
            // The empty bottom text selects paintBadge's single larger, centred line.
            paintBadge(p, skin, area, QStringLiteral("▶"), {}, line);
            break;
        case type::kMultimedia:
            p.setPen(line);
            p.setFont(skin.font(26, true));
            // This case alone draws straight into area, with a 26-point bold font, so the symbol
            // is centred in the whole cell rather than in a badge.
            p.drawText(area, Qt::AlignCenter, mediaSymbol(item.p1 + 256 * item.p2));
            break;
        default:
            break;
    }
    // Balances the save above on every path, including the default case that draws nothing.
    p.restore();
}

}  // namespace tq58n::ui
