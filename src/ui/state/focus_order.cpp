/*
 * Builds the Tab order of a page's elements and walks it cyclically, skipping elements that
 * isClickable rejects. focusOrder lists every element the page can show, whether or not it is
 * clickable now. nextFocus filters at each step, so the order itself never depends on the window's
 * state.
 */
#include "ui/state/focus_order.h"

#include <algorithm>

#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/element_rules.h"

namespace tq58n::ui {

std::vector<Element> focusOrder(int page) {
    std::vector<Element> order;
    for (int c = 0; c < control::kCount; ++c) {
        if (shownOnPage(controlPlace(c), page)) order.push_back({ElementKind::Control, c});
    }
    if (page == kButtonPage) {
        for (int row = 0; row < kProfileRows; ++row) {
            order.push_back({ElementKind::ProfileRow, row});
            order.push_back({ElementKind::EnableBox, row});
            order.push_back({ElementKind::ApplicationSwitch, row});
            order.push_back({ElementKind::ApplicationEdit, row});
        }
        for (int h = 0; h < kHotSpotCount; ++h) order.push_back({ElementKind::HotSpot, h});
    }
    if (page == kDpiPage) {
        for (int level = 0; level < kDpiLevels; ++level) {
            order.push_back({ElementKind::LevelSelect, level});
            order.push_back({ElementKind::LevelEnable, level});
            // Relies on the slider table holding each level's two sliders at indices 2 * level and
            // 2 * level + 1.
            order.push_back({ElementKind::Slider, 2 * level});
            order.push_back({ElementKind::Slider, 2 * level + 1});
        }
    }
    if (page == kOtherPage) {
        for (int s = 0; s < kSliderCount; ++s) {
            if (sliderPlace(s).page == kOtherPage) order.push_back({ElementKind::Slider, s});
        }
    }
    return order;
}

Element nextFocus(Element current, bool backwards, int page, const WindowFacts& facts) {
    const std::vector<Element> order = focusOrder(page);
    const int count = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), current);
    // Starting just outside the range makes the first step land on the first element going
    // forwards, or on the last going backwards; with 10 elements, -1 steps to 0 and 10 steps to 9.
    int position =
        found == order.end() ? (backwards ? count : -1) : static_cast<int>(found - order.begin());
    // At most count steps visit each element once, with current itself last, so a lone clickable
    // element returns itself; an empty order skips the loop and avoids a modulo by zero.
    for (int step = 0; step < count; ++step) {
        position = backwards ? (position - 1 + count) % count : (position + 1) % count;
        const Element candidate = order[static_cast<std::size_t>(position)];
        if (isClickable(candidate, page, facts)) return candidate;
    }
    return {};
}

}  // namespace tq58n::ui
