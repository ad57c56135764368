/*
 * Gives the fixed main-window rectangles of the profile rows and their controls, the DPI level
 * controls, and the hot-spot lookup. Row positions come from tables indexed by row, so row must
 * lie in 0..kProfileRows-1. Level positions step by kLevelPitch from a fixed base.
 */
#include "ui/state/areas.h"

namespace tq58n::ui {
namespace {

constexpr std::array<float, kProfileRows> kRowTops{129, 197, 266, 335, 405};
constexpr std::array<float, kProfileRows> kApplicationTops{138, 206, 275, 344, 413};
constexpr float kRowHeight = 35;
constexpr float kApplicationHeight = 19;
constexpr float kLevelPitch = 90;

float rowTop(int row) {
    return kRowTops[static_cast<std::size_t>(row)];
}
float applicationTop(int row) {
    return kApplicationTops[static_cast<std::size_t>(row)];
}

}  // namespace

Rect profileRowRect(int row) {
    return {10, rowTop(row), 252, kRowHeight};
}

Rect enableBoxRect(int row) {
    return {18, rowTop(row) + 10, 15, 15};
}

Rect applicationSwitchRect(int row) {
    return {190, applicationTop(row), 30, kApplicationHeight};
}

Rect applicationEditRect(int row) {
    return {223, applicationTop(row), 30, kApplicationHeight};
}

Rect levelEnableRect(int level) {
    // Level 1: bottom 171 + 90 = 261, so the 16-pixel box sits at y 245.
    const float bottom = 171 + kLevelPitch * static_cast<float>(level);
    return {80, bottom - 16, 16, 16};
}

Rect levelSelectRect(int level) {
    const float bottom = 146 + kLevelPitch * static_cast<float>(level);
    // Level 0: bottom 146, so the 36-pixel square sits at y 110.
    return {70, bottom - 36, 36, 36};
}

int hotSpotOfButton(int button) {
    for (int i = 0; i < kHotSpotCount; ++i) {
        if (kHotSpots[static_cast<std::size_t>(i)].button == button) return i;
    }
    // A button with no hot spot gives -1.
    return -1;
}

}  // namespace tq58n::ui
