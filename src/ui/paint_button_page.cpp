/*
 * Paints the button page: the mouse drawing, the list of profiles, and the labelled hot spots for
 * the mouse's buttons. paintButtonPage draws the mouse first, dimmed without a connected mouse,
 * and stops there in that case. Otherwise it draws the profile rows, each with an enable box, an
 * LED dot, a name and, where hasApplicationAreas allows, an application switch and an edit pencil.
 * It then draws the hot spots, with leader lines to labels naming each button and its function in
 * the current profile. Every element takes its looks from PaintContext::look and its place from
 * the area functions, so the painting matches the hit areas.
 */
#include <QPainterPath>

#include "functions/button_names.h"
#include "ui/main_window_paint.h"
#include "ui/state/areas.h"

namespace tq58n::ui {
namespace {

// The centre of the mouse's light in window coordinates, where the glow is drawn over the skin.
constexpr QPointF kLedCentre{570, 424};

void paintApplicationSwitch(PaintContext& c, int row, const config::ProfileApplication& app) {
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    const LookState look = c.look({ElementKind::ApplicationSwitch, row});
    // The switch is drawn slightly inside its hit area.
    const QRectF r = toQt(applicationSwitchRect(row)).adjusted(1, 1.5, -1, -1.5);
    // Half the height makes the ends fully round.
    const qreal radius = r.height() / 2;
    if (app.path.empty()) {
        // No application yet: a "+" that chooses one.
        p.setPen(QPen(look.hover ? colours.accent : colours.border, 1));
        p.setBrush(look.hover ? colours.raisedHover : colours.panel);
        p.drawRoundedRect(r, radius, radius);
        p.setPen(QPen(look.hover ? colours.accent : colours.secondaryText, 1.5, Qt::SolidLine,
                      Qt::RoundCap));
        const QPointF m = r.center();
        p.drawLine(m + QPointF(-4, 0), m + QPointF(4, 0));
        p.drawLine(m + QPointF(0, -4), m + QPointF(0, 4));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(app.enabled ? colours.accent : colours.raisedHover.lighter(120));
        p.drawRoundedRect(r, radius, radius);
        // The knob sits at the right end when enabled and at the left end when not.
        const qreal knobX = app.enabled ? r.right() - radius : r.left() + radius;
        p.setBrush(app.enabled ? colours.accentText.lighter(300) : colours.secondaryText);
        p.drawEllipse(QPointF(knobX, r.center().y()), radius - 3, radius - 3);
        if (look.hover) {
            p.setPen(QPen(colours.text, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, radius, radius);
        }
    }
    if (look.focused) c.sp.focusRing(r, radius);

    // The edit area: a pencil.
    const LookState edit = c.look({ElementKind::ApplicationEdit, row});
    const QRectF e = toQt(applicationEditRect(row));
    // The hover backdrop is inset by 3 pixels on each side, the same inset as the focus ring.
    if (edit.hover) c.sp.panel(e.adjusted(3, 0, -3, 0), colours.raisedHover, QColor(), 5);
    const QPointF m = e.center();
    p.setPen(QPen(edit.hover ? colours.accent : colours.secondaryText, 1.4, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath pencil;
    // A closed five-point outline around the centre, slanting from lower left to upper right.
    pencil.moveTo(m + QPointF(-5, 5));
    pencil.lineTo(m + QPointF(-4.5, 2.5));
    pencil.lineTo(m + QPointF(3, -5));
    pencil.lineTo(m + QPointF(5.5, -2.5));
    pencil.lineTo(m + QPointF(-2, 5));
    pencil.closeSubpath();
    p.drawPath(pencil);
    if (edit.focused) c.sp.focusRing(e.adjusted(3, 0, -3, 0));
}

void paintProfileRows(PaintContext& c) {
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    c.sp.text(QRectF(16, 98, 240, 26), qs(c.texts.profileStr), 12, colours.secondaryText);
    const config::ConfigurationModel& model = c.facts.model;
    // Rows are capped at kProfileRows even if the model has more profiles.
    for (int row = 0; row < std::min(model.profileCount, kProfileRows); ++row) {
        const config::Profile& profile = model.profiles[static_cast<std::size_t>(row)];
        const QRectF r = toQt(profileRowRect(row));
        const LookState look = c.look({ElementKind::ProfileRow, row});
        const bool current = row == model.currentProfile;
        QColor fill = look.hover ? colours.raisedHover : colours.raised;
        // The current profile gets a faint accent fill (alpha 46 of 255) and an accent border,
        // replacing any hover fill.
        if (current) {
            fill = colours.accent;
            fill.setAlpha(46);
        }
        c.sp.panel(r, fill, current ? colours.accent : colours.border, 7);
        if (look.focused) c.sp.focusRing(r, 8);

        LookState box = c.look({ElementKind::EnableBox, row});
        // The box is ticked while the profile is not disabled.
        box.on = !profile.disabled;
        c.sp.box(toQt(enableBoxRect(row)), box);
        if (box.focused) c.sp.focusRing(toQt(enableBoxRect(row)), 4);

        const QPointF led(48, r.center().y());
        p.setPen(QPen(colours.window, 2));
        p.setBrush(ledColour(profile.colour));
        p.drawEllipse(led, 6, 6);

        // The name stops at x 184 when the row also holds the switch and pencil, and at x 254
        // otherwise.
        const qreal nameRight = hasApplicationAreas(row) ? 184 : 254;
        c.sp.elidedText(QRectF(62, r.top(), nameRight - 62, r.height()), qs(profile.name), 13,
                        profile.disabled ? colours.disabledText : colours.text,
                        Qt::AlignLeft | Qt::AlignVCenter, current);
        if (!hasApplicationAreas(row)) continue;
        paintApplicationSwitch(c, row, profile.application);
        // The application's path goes just below the row, greyed out when per-application
        // switching is off.
        if (!profile.application.path.empty()) {
            // The row shows the application's name; the program it stands for goes below.
            c.sp.elidedText(
                QRectF(38, r.bottom() + 2, 216, 18), qs(profile.application.path), 11,
                profile.application.enabled ? colours.secondaryText : colours.disabledText);
        }
    }
}

// Where a label's leader line ends at the label.
QPointF labelAnchor(const HotSpot& spot) {
    const QRectF label = toQt(spot.label);
    // Labels left of the mouse drawing's centre join the line at their right edge; the others join
    // at their left edge.
    const bool left = label.center().x() < Skin::mouseArea().center().x();
    return {left ? label.right() : label.left(), label.center().y()};
}

void paintHotSpots(PaintContext& c) {
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    const config::Profile* profile = c.facts.model.current();
    for (int h = 0; h < kHotSpotCount; ++h) {
        const HotSpot& spot = kHotSpots[static_cast<std::size_t>(h)];
        const LookState look = c.look({ElementKind::HotSpot, h});
        // A hot spot lights when hovered and enabled, or when focused, so keyboard focus shows
        // even on a disabled one.
        const bool lit = (look.hover && look.enabled) || look.focused;
        const QRectF area = toQt(spot.spot);
        if (lit) {
            QColor glow = colours.accent;
            // A press makes the glow stronger (alpha 150 instead of 90).
            glow.setAlpha(look.pressed ? 150 : 90);
            p.setPen(QPen(colours.accent, 1.2));
            p.setBrush(glow);
            p.drawRoundedRect(area, 5, 5);
        }
        const QPointF from = area.center();
        const QPointF to = labelAnchor(spot);
        // The elbow sits 10 pixels out from the anchor, on the spot's side, so the line meets the
        // label horizontally.
        const QPointF elbow(to.x() + (to.x() < from.x() ? 10 : -10), to.y());
        QColor line = lit ? colours.accent : colours.leader;
        line.setAlpha(lit ? 255 : 110);
        p.setPen(QPen(line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QList<QPointF>{from, elbow, to});
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? colours.accent : colours.text);
        p.drawEllipse(from, 2.5, 2.5);

        const QRectF label = toQt(spot.label);
        c.sp.panel(label, lit ? colours.raisedHover : colours.raised,
                   lit ? colours.accent : colours.border, 7);
        const QRectF inner = label.adjusted(10, 3, -10, -3);
        c.sp.elidedText(QRectF(inner.left(), inner.top(), inner.width(), 15),
                        qs(functions::buttonName(c.texts, spot.button)), 11,
                        lit ? colours.accent : colours.secondaryText);
        // Without a current profile the function line is empty. Otherwise the button's index
        // selects its entry in the profile's buttons.
        const std::string function =
            profile ? profile->buttons[static_cast<std::size_t>(spot.button)].text : std::string();
        c.sp.elidedText(QRectF(inner.left(), inner.top() + 15, inner.width(), inner.height() - 15),
                        qs(function), 13, look.enabled ? colours.text : colours.secondaryText);
    }
}

void paintMouse(PaintContext& c) {
    QPainter& p = c.sp.painter();
    p.save();
    // With no mouse connected, the drawing is dimmed to 35% opacity.
    if (!c.facts.connected()) p.setOpacity(0.35);
    c.sp.skin().paintMouse(p);
    p.restore();
    const config::Profile* profile = c.facts.model.current();
    // The light is drawn only with a connected mouse and a current profile.
    if (profile == nullptr || !c.facts.connected()) return;
    // The mouse's light in the current profile's colour.
    const QColor led = ledColour(profile->colour);
    // A radial glow of radius 22 that fades from alpha 110 at the centre to nothing at the edge,
    // under a small bar of the full colour.
    QRadialGradient glow(kLedCentre, 22);
    QColor halo = led;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(kLedCentre, 22, 22);
    p.setBrush(led);
    p.drawRoundedRect(QRectF(kLedCentre.x() - 14, kLedCentre.y() - 2.5, 28, 5), 2.5, 2.5);
}

}  // namespace

void paintButtonPage(PaintContext& c) {
    paintMouse(c);
    // With no mouse connected, only the dimmed drawing shows; paintFrame adds the no-device
    // message below it.
    if (!c.facts.connected()) return;
    paintProfileRows(c);
    paintHotSpots(c);
}

}  // namespace tq58n::ui
