#pragma once
// The small pictures of the button settings dialog's function cells, drawn with QPainter in the
// skin's colours: a mouse seen from above with the part that acts lit, arrows, DPI marks and
// media symbols.

#include <QPainter>
#include <QRectF>

#include "functions/function_list.h"
#include "ui/skin.h"

namespace tq58n::ui {

void paintFunctionGlyph(QPainter& painter, const Skin& skin, const functions::_FITEM_& item,
                        const QRectF& area, bool lit);

}  // namespace tq58n::ui
