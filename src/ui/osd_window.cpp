/*
 * Draws the on-screen display as a frameless, input-transparent top-level widget and lets a
 * display worker drive it. OsdSurface posts render, show and hide to the window's thread with
 * QMetaObject::invokeMethod, and records visibility in an atomic flag the worker can read at once.
 * showFrame stores the frame, shapes the window mask to the panels that frame shows, and sets the
 * opacity from its alpha. paintEvent then draws those panels from the stored frame and from the
 * names and colours held in profiles_. Panel geometry comes only from the static profilePanel and
 * dpiPanel, so the mask and the painting agree.
 */
#include "ui/osd_window.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include "ui/skin_painter.h"

namespace tq58n::ui {
namespace {

constexpr qreal kMargin = 12;
constexpr qreal kProfileHeight = 56;
constexpr qreal kDpiWidth = 244;
// Each DPI step stands for 50 DPI; a frame value of 32 is shown as 1600.
constexpr int kDpiPerStep = 50;

constexpr qreal kPanelRadius = 10;

// A panel's outline with its rounded corners, as whole pixels.
QRegion roundedRegion(const QRectF& panel) {
    QPainterPath outline;
    outline.addRoundedRect(panel, kPanelRadius, kPanelRadius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

}  // namespace

OsdWindow::OsdWindow(const texts::TextTables& texts, const Skin& skin)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      texts_(texts),
      skin_(skin) {
    // Never shown by window managers; it names the window for tools that list them.
    setWindowTitle(QStringLiteral("KALDOR TQ-58N display"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kOsdWidth, kOsdHeight);
    // Placed at the top-left corner of the primary screen's available area. Without a primary
    // screen, the widget keeps Qt's default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().topLeft());
    }
    // Until setProfiles runs, each profile shows its default name in white.
    for (std::size_t p = 0; p < profiles_.size(); ++p) {
        profiles_[p] = {qs(texts::defaultProfileName(texts, static_cast<int>(p))), Qt::white};
    }
}

void OsdWindow::setProfiles(const config::ConfigurationModel& model) {
    for (std::size_t p = 0; p < profiles_.size(); ++p) {
        // Reads model.profiles by index for the window's fixed profile count, so the model must
        // hold at least that many profiles.
        profiles_[p] = {qs(model.profiles[p].name), ledColour(model.profiles[p].colour)};
    }
    update();
}

QRectF OsdWindow::profilePanel() {
    return {kMargin, kMargin, kOsdWidth - 2 * kMargin, kProfileHeight};
}

QRectF OsdWindow::dpiPanel(const app::DisplayFrame& frame) {
    // When both panels show, the DPI panel sits 8 pixels below the profile panel (12 + 56 + 8 =
    // 76). Otherwise it starts at the top margin.
    const qreal top = frame.showsProfile() ? profilePanel().bottom() + 8 : kMargin;
    return {kMargin, top, kDpiWidth, static_cast<qreal>(frame.dpiPanelHeight())};
}

void OsdWindow::showFrame(const app::DisplayFrame& frame) {
    frame_ = frame;
    // Only the panels belong to the window, so that it shows no black corners without a
    // compositor.
    QRegion shape;
    if (frame.showsProfile()) shape += roundedRegion(profilePanel());
    if (frame.showsDpi()) shape += roundedRegion(dpiPanel(frame));
    // An empty region would clear the mask and expose the whole window, so a single pixel is kept
    // instead.
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    // alpha runs from 0 to 255; for example, 128 gives an opacity of about 0.5.
    setWindowOpacity(frame.alpha / 255.0);
    update();
}

void OsdWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode clears the translucent surface to full transparency, so a faded or reshaped
    // frame leaves nothing of the previous one behind.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    SkinPainter sp(p, skin_);
    const Palette& c = skin_.palette();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor back = c.titleBar;
    // Panels use the title bar colour, almost opaque (235 of 255).
    back.setAlpha(235);
    if (frame_.showsProfile()) {
        const QRectF panel = profilePanel();
        const int index = frame_.profile;
        // An out-of-range profile index draws an unnamed white panel that is still numbered index
        // + 1.
        const bool known = index >= 0 && index < static_cast<int>(profiles_.size());
        const ProfileLook look =
            known ? profiles_[static_cast<std::size_t>(index)] : ProfileLook{QString(), Qt::white};
        sp.panel(panel, back, c.border, kPanelRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(look.colour);
        // A colour strip down the panel's left edge, 10 pixels in from the top and bottom.
        p.drawRoundedRect(QRectF(panel.left() + 10, panel.top() + 10, 6, panel.height() - 20), 3,
                          3);
        // The profile's icon: its number in a ring of its colour.
        const QPointF centre(panel.left() + 44, panel.center().y());
        p.setPen(QPen(look.colour, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 15, 15);
        sp.text(QRectF(centre.x() - 15, centre.y() - 15, 30, 30), QString::number(index + 1), 15,
                c.text, Qt::AlignCenter, true);
        // Very dark profile colours (lightness under 60) would vanish on the panel, so the name
        // falls back to the text colour.
        sp.elidedText(QRectF(panel.left() + 70, panel.top(), panel.width() - 82, panel.height()),
                      look.name, 18, look.colour.lightness() < 60 ? c.text : look.colour,
                      Qt::AlignLeft | Qt::AlignVCenter, true);
    }
    if (frame_.showsDpi()) {
        const QRectF panel = dpiPanel(frame_);
        sp.panel(panel, back, c.border, kPanelRadius);
        const std::array<std::pair<QString, int>, 2> rows{
            {{QStringLiteral("X"), frame_.x}, {QStringLiteral("Y"), frame_.y}}};
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Rows are 18 pixels apart: X at top + 8, Y at top + 26.
            const qreal y = panel.top() + 8 + 18 * static_cast<qreal>(r);
            sp.text(QRectF(panel.left() + 12, y, 16, 16), rows[r].first, 12, c.secondaryText,
                    Qt::AlignLeft | Qt::AlignVCenter, true);
            p.setPen(Qt::NoPen);
            p.setBrush(c.raised);
            p.drawRoundedRect(QRectF(panel.left() + 30, y + 5, 120, 6), 3, 3);
            p.setBrush(c.accent);
            // The filled length comes from DisplayFrame::barLength for the value and the frame's
            // step count. It is drawn over the 120-pixel track.
            p.drawRoundedRect(
                QRectF(panel.left() + 30, y + 5,
                       app::DisplayFrame::barLength(rows[r].second, frame_.stepCount), 6),
                3, 3);
            sp.text(QRectF(panel.left() + 158, y, 76, 16),
                    QString::number(rows[r].second * kDpiPerStep), 13, c.text,
                    Qt::AlignRight | Qt::AlignVCenter, true);
        }
        if ((frame_.flags & app::display_flag::kScrollMode) != 0) {
            // The scroll-mode hint goes below both rows, at top + 48.
            sp.elidedText(QRectF(panel.left() + 12, panel.top() + 48, panel.width() - 24, 24),
                          qs(texts_.adjustDpiStr), 12, c.accent);
        }
    }
}

void OsdSurface::render(const app::DisplayFrame& frame) {
    // The frame is copied into the lambda and the call is queued to the window's thread, so the
    // worker itself never touches the widget.
    QMetaObject::invokeMethod(&window_, [w = &window_, frame] { w->showFrame(frame); });
}

void OsdSurface::show() {
    // visible_ changes at once, before the queued show runs, so visible() reports the requested
    // state.
    visible_ = true;
    QMetaObject::invokeMethod(&window_, [w = &window_] { w->show(); });
}

void OsdSurface::hide() {
    visible_ = false;
    QMetaObject::invokeMethod(&window_, [w = &window_] { w->hide(); });
}

}  // namespace tq58n::ui
