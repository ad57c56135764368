#include "ui/skin.h"

#include <QFontDatabase>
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
    return {QGuiApplication::font().family(), QString::fromLatin1(kCjkFamily)};
}

QStringList Skin::pinnedFamilies() {
    const int regular = QFontDatabase::addApplicationFont(QString::fromLatin1(kPinnedFont));
    QFontDatabase::addApplicationFont(QString::fromLatin1(kPinnedBoldFont));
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
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Skin::paintMouse(QPainter& painter) const {
    mouse_->render(&painter, mouseArea());
}

}  // namespace tq58n::ui
