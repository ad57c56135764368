/*
 * Decides whether a dragged assignment may land at a point on the mouse drawing, and turns an
 * accepted drop into an assignment intent. dropIntent goes through dropStateAt, so the two never
 * disagree.
 */
#include "ui/state/drop_target.h"

#include "functions/function_list.h"
#include "ui/state/areas.h"

namespace tq58n::ui {
namespace {

// Hot spots are tried in table order, so the first one containing the point wins.
const HotSpot* hotSpotAt(Point point) {
    for (const HotSpot& spot : kHotSpots) {
        if (spot.contains(point)) return &spot;
    }
    return nullptr;
}

}  // namespace

DropState dropStateAt(Point point, functions::ButtonAssignment item, int page,
                      const WindowFacts& facts) {
    const HotSpot* spot = hotSpotAt(point);
    if (page != kButtonPage || spot == nullptr || !facts.areasClickable() ||
        facts.model.current() == nullptr) {
        return DropState::Refuse;
    }
    if (spot->button == facts.model.soleLeftClickButton) return DropState::Refuse;
    if (functions::hiddenOnButton(item.type, spot->button)) return DropState::Refuse;
    return DropState::Accept;
}

std::optional<Intent> dropIntent(Point point, functions::ButtonAssignment item, int page,
                                 const WindowFacts& facts) {
    if (dropStateAt(point, item, page, facts) != DropState::Accept) return std::nullopt;
    // hotSpotAt cannot return null here, because dropStateAt answers Accept only when a hot spot
    // lies under this same point.
    return intent::AssignDropped{facts.model.currentProfile, hotSpotAt(point)->button, item};
}

}  // namespace tq58n::ui
