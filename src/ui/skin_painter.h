#pragma once
// The drawn controls of the program's windows, all in one style: push buttons, page tabs, check
// boxes, sliders, the focus ring and tool tips. Positions in logical pixels.

#include <QPainter>
#include <QString>

#include "ui/skin.h"

namespace tq58n::ui {

struct LookState {
    bool hover = false;
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
    bool on = false;  // a ticked box, the selected tab, the current row
};

class SkinPainter {
public:
    SkinPainter(QPainter& painter, const Skin& skin) : p_(painter), skin_(skin) {}

    QPainter& painter() { return p_; }
    const Skin& skin() const { return skin_; }
    const Palette& colours() const { return skin_.palette(); }

    void text(const QRectF& rect, const QString& text, int pixelSize, const QColor& colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    // The text cut with an ellipsis to the rectangle's width.
    void elidedText(const QRectF& rect, const QString& text, int pixelSize, const QColor& colour,
                    int flags = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    void panel(const QRectF& rect, const QColor& fill, const QColor& border, qreal radius = 8);
    // A window's own caption bar across its top, its title at the left.
    void captionBar(const QRectF& bar, const QString& title);
    void pushButton(const QRectF& rect, const QString& caption, const LookState& look);
    void tab(const QRectF& rect, const QString& caption, const LookState& look);
    // A box at the rectangle's left with the caption beside it.
    void checkBox(const QRectF& rect, const QString& caption, const LookState& look);
    // Only the box, filling the rectangle.
    void box(const QRectF& rect, const LookState& look);
    // A track with a filled part up to handleX and a round handle there.
    void slider(const QRectF& track, qreal handleX, const LookState& look);
    void focusRing(const QRectF& rect, qreal radius = 6);
    // A tool tip below (or above, near the bottom edge) the anchor.
    void toolTip(const QRectF& anchor, const QString& text, const QRectF& bounds);

private:
    QPainter& p_;
    const Skin& skin_;
};

// Qt's text of a UTF-8 string.
inline QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tq58n::ui
