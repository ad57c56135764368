/*
 * Holds the program's look: a font built from an ordered list of families, a fixed palette, the
 * mouse drawing rendered from an SVG resource, and the icon. The list comes either from the
 * desktop's resolved font or from fonts registered by file path. Both lists end with the CJK
 * family. Every font the skin hands out uses the same families and no hinting. Menus get their
 * colours through a style sheet built from the palette.
 */
#include "ui/skin.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace tq58n::ui {
namespace {

constexpr const char* kCjkFamily = "Noto Sans CJK JP";
constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kPinnedBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

Skin::Skin(QStringList families)
    : families_(std::move(families)),
      mouse_(std::make_unique<QSvgRenderer>(QStringLiteral(":/skin/mouse.svg"))),
      icon_(QStringLiteral(":/skin/tq58n.svg")) {}

Skin::~Skin() = default;

QStringList Skin::systemFamilies() {
    // The family the desktop's font resolves to: an alias such as "Sans Serif" (a bare X session)
    // is no family of the font database, and the CJK font would draw all the Latin text.
    return {QFontInfo(QGuiApplication::font()).family(), QString::fromLatin1(kCjkFamily)};
}

QStringList Skin::pinnedFamilies() {
    const int regular = QFontDatabase::addApplicationFont(QString::fromLatin1(kPinnedFont));
    // The bold file is registered as well, so that bold text can use its face. Only the regular
    // face's id decides whether the pinned family is used.
    QFontDatabase::addApplicationFont(QString::fromLatin1(kPinnedBoldFont));
    // If the regular file cannot be loaded, addApplicationFont returns a negative id and the
    // desktop's fonts are used instead.
    if (regular < 0) return systemFamilies();
    QStringList families = QFontDatabase::applicationFontFamilies(regular);
    families << QString::fromLatin1(kCjkFamily);
    return families;
}

QFont Skin::font(int pixelSize, bool bold) const {
    QFont font;
    font.setFamilies(families_);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // With no hinting, glyph outlines are not snapped to the pixel grid by the font engine.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Skin::paintMouse(QPainter& painter) const {
    mouse_->render(&painter, mouseArea());
}

void Skin::styleMenu(QWidget& menu) const {
    const Palette& c = palette_;
    menu.setFont(font(13));
    // %3 appears twice: the menu's border and the separator line share the border colour.
    menu.setStyleSheet(
        QStringLiteral(
            "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
            " padding: 4px; }"
            "QMenu::item { padding: 5px 18px; border-radius: 4px; }"
            "QMenu::item:selected { background: %4; color: %5; }"
            "QMenu::separator { height: 1px; background: %3; margin: 4px 6px; }")
            .arg(c.raised.name(), c.text.name(), c.border.name(), c.accent.name(),
                 c.accentText.name()));
}

}  // namespace tq58n::ui
