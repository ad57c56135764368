#pragma once
// The program's own look: a calm dark palette with one accent colour, the fonts (the desktop's
// user-interface font with a CJK fallback), the mouse drawing and the program's icon. Made once
// by the application and passed to every window.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QStringList>
#include <memory>

#include "config/conversions.h"
#include "ui/state/geometry.h"

class QSvgRenderer;
class QPainter;

namespace tq58n::ui {

struct Palette {
    QColor window{0x15, 0x17, 0x1c};
    QColor titleBar{0x1b, 0x1e, 0x24};
    QColor panel{0x1e, 0x21, 0x28};
    QColor raised{0x27, 0x2b, 0x34};
    QColor raisedHover{0x30, 0x35, 0x40};
    QColor border{0x33, 0x38, 0x44};
    QColor text{0xe7, 0xe9, 0xee};
    QColor secondaryText{0x9a, 0xa1, 0xae};
    QColor disabledText{0x5d, 0x63, 0x6f};
    QColor accent{0x4e, 0xa4, 0xff};
    QColor accentText{0x0d, 0x1a, 0x2b};
    QColor warning{0xf0, 0xb4, 0x4c};
    QColor leader{0x6b, 0x74, 0x85};
};

class Skin {
public:
    // `families`: the font families in order of preference; the first one that the system has
    // draws Latin text, the later ones fill in what it lacks (CJK).
    explicit Skin(QStringList families);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // The desktop's own user-interface font first, then a CJK font.
    static QStringList systemFamilies();
    // A font shipped with Debian (fonts-dejavu-core) pinned by file, for pictures that must come
    // out the same on every machine; falls back to the system families when it is missing.
    static QStringList pinnedFamilies();

    const Palette& palette() const { return palette_; }
    QFont font(int pixelSize, bool bold = false) const;
    QIcon icon() const { return icon_; }
    // A context menu in the skin's colours and font.
    void styleMenu(QWidget& menu) const;
    // Paints the mouse drawing into its place on the button page.
    void paintMouse(QPainter& painter) const;
    static QRectF mouseArea() { return {480, 110, 180, 380}; }

private:
    QStringList families_;
    Palette palette_;
    std::unique_ptr<QSvgRenderer> mouse_;
    QIcon icon_;
};

inline QRectF toQt(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A profile's LED colour: each component 0-3 scaled to 0-255.
inline QColor ledColour(const config::Colour& c) {
    return QColor(c.red * 255 / 3, c.green * 255 / 3, c.blue * 255 / 3);
}

}  // namespace tq58n::ui
