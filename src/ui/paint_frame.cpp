/*
 * Paints the frame shared by all pages, plus the current page's controls and tooltip, and defines
 * how any element's look follows from the window state. paintFrame fills the window and draws the
 * title bar with its icon, name and minimise and hide buttons. It then draws the three page tabs
 * and the status line, which holds the version, an optional progress bar, and a connection dot
 * with either a no-device message or the current profile's name. Without a mouse it also writes
 * the no-device message in the page area. paintControls draws only the controls placed on the
 * current page, and paintToolTip draws the state's tooltip at its control.
 */
#include <QPainterPath>
#include <algorithm>

#include "ui/main_window_paint.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/element_rules.h"
#include "ui/state/window_texts.h"

namespace tq58n::ui {
namespace {

// The page area, used for the no-device message on pages other than the button and other pages.
constexpr QRectF kContent{12, 96, 876, 452};

void paintWindowButton(PaintContext& c, int control) {
    const QRectF r = toQt(controlPlace(control).rect);
    const LookState look = c.look({ElementKind::Control, control});
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    if (look.hover || look.pressed) {
        // The hide button turns red on hover; the others use the raised hover colour. Pressing
        // darkens either colour.
        QColor fill = control == control::kHide ? QColor(0xc4, 0x3c, 0x3c) : colours.raisedHover;
        c.sp.panel(r, look.pressed ? fill.darker(130) : fill, QColor(), 6);
    }
    p.setPen(
        QPen(look.hover ? colours.text : colours.secondaryText, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    if (control == control::kHide) {
        p.drawLine(m + QPointF(-5, -5), m + QPointF(5, 5));
        p.drawLine(m + QPointF(-5, 5), m + QPointF(5, -5));
    } else {
        p.drawLine(m + QPointF(-6, 0.5), m + QPointF(6, 0.5));
    }
    if (look.focused) c.sp.focusRing(r);
}

}  // namespace

LookState PaintContext::look(Element element) const {
    LookState look;
    look.hover = state.hovered() == element;
    // Pressed shows only while the pointer is still over the element, so dragging off a pressed
    // element drops the pressed look.
    look.pressed = state.pressed() == element && look.hover;
    look.focused = state.focused() == element;
    // Enabled means clickable on the current page with the current facts.
    look.enabled = isClickable(element, state.page(), facts);
    return look;
}

void paintFrame(PaintContext& c) {
    const Palette& colours = c.sp.colours();
    QPainter& p = c.sp.painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(QRectF(0, 0, kMainWindowWidth, kMainWindowHeight), colours.window);
    p.fillRect(QRectF(0, 0, kMainWindowWidth, 44), colours.titleBar);
    p.fillRect(QRectF(0, 44, kMainWindowWidth, 1), colours.border);
    c.sp.skin().icon().paint(&p, QRect(16, 11, 22, 22));
    c.sp.text(QRectF(48, 0, 400, 44), QStringLiteral("KALDOR TQ-58N"), 14, colours.text,
              Qt::AlignLeft | Qt::AlignVCenter, true);
    paintWindowButton(c, control::kMinimise);
    paintWindowButton(c, control::kHide);

    for (int tab : {control::kButtonTab, control::kDpiTab, control::kOtherTab}) {
        LookState look = c.look({ElementKind::Control, tab});
        // A tab's on state comes from controlState for the current page.
        look.on = controlState(tab, c.state.page(), c.facts);
        c.sp.tab(toQt(controlPlace(tab).rect), qs(textOf(c.texts, controlPlace(tab).caption)),
                 look);
    }
    p.fillRect(QRectF(12, 91, kMainWindowWidth - 24, 1), colours.border);

    // The status line: the version at the left, the mouse's state at the right.
    p.fillRect(QRectF(0, 556, kMainWindowWidth, 1), colours.border);
    // The firmware version is passed only when mouse details are known.
    const std::optional<int> firmware =
        c.facts.mouse ? std::optional<int>(c.facts.mouse->firmwareVersion) : std::nullopt;
    c.sp.text(QRectF(20, 557, 600, 33), qs(versionLine(c.texts, firmware)), 12,
              colours.secondaryText);
    if (c.progress) {
        const QRectF bar(340, 570, 220, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(colours.raised);
        p.drawRoundedRect(bar, 3, 3);
        p.setBrush(colours.accent);
        // Clamped so the bar never overflows its track: 1.3 fills all 220 pixels, and 0.5 fills
        // 110.
        const qreal done = std::clamp(*c.progress, 0.0, 1.0);
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * done, bar.height()), 3, 3);
    }
    const QPointF dot(kMainWindowWidth - 24, 573.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c.facts.connected() ? QColor(0x4c, 0xc3, 0x8a) : colours.warning);
    p.drawEllipse(dot, 4, 4);
    if (!c.facts.connected()) {
        // The message is right-aligned to end 12 pixels left of the dot.
        c.sp.text(QRectF(560, 557, dot.x() - 12 - 560, 33), qs(noDeviceText(c.texts)), 12,
                  colours.warning, Qt::AlignRight | Qt::AlignVCenter);
    } else if (const config::Profile* profile = c.facts.model.current()) {
        c.sp.elidedText(QRectF(560, 557, dot.x() - 12 - 560, 33), qs(profile->name), 12,
                        colours.secondaryText, Qt::AlignRight | Qt::AlignVCenter);
    }

    if (!c.facts.connected()) {
        // Below the mouse drawing on the button page, in the middle of the others.
        const QRectF where = c.state.page() == kButtonPage  ? QRectF(380, 480, 380, 40)
                             : c.state.page() == kOtherPage ? QRectF(480, 104, 400, 134)
                                                            : kContent;
        c.sp.text(where, qs(noDeviceText(c.texts)), 22, colours.warning, Qt::AlignCenter, true);
    }
}

void paintControls(PaintContext& c) {
    const int page = c.state.page();
    for (int i = 0; i < control::kCount; ++i) {
        const ControlPlace& place = controlPlace(i);
        if (place.page != page) continue;  // the tabs and window buttons belong to the frame
        LookState look = c.look({ElementKind::Control, i});
        look.on = controlState(i, page, c.facts);
        const QString caption = qs(textOf(c.texts, place.caption));
        if (place.kind == ControlKind::CheckBox) {
            c.sp.checkBox(toQt(place.rect), caption, look);
        } else {
            c.sp.pushButton(toQt(place.rect), caption, look);
        }
    }
}

void paintToolTip(PaintContext& c) {
    const ToolTip& tip = c.state.toolTip();
    // A tooltip tied to no control (negative index) is not drawn.
    if (!tip.visible() || tip.control() < 0) return;
    // The tooltip is placed from its control's rectangle, with the whole window's rectangle as its
    // bounds.
    c.sp.toolTip(toQt(controlPlace(tip.control()).rect), qs(tip.text()),
                 QRectF(0, 0, kMainWindowWidth, kMainWindowHeight));
}

}  // namespace tq58n::ui
