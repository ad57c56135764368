#pragma once
// The main window's clickable areas beside the control table: the profile rows of the button
// page with their enable boxes and application switches, the twelve button hot spots on the
// mouse drawing, the DPI level boxes and the sliders.

#include <array>

#include "config/config_layout.h"
#include "functions/button_names.h"
#include "ui/state/geometry.h"
#include "ui/state/text_ref.h"

namespace tq58n::ui {

inline constexpr int kButtonPage = 0;
inline constexpr int kDpiPage = 1;
inline constexpr int kOtherPage = 2;

inline constexpr int kProfileRows = config::layout::kProfileCount;
inline constexpr int kDpiLevels = config::layout::kDpiLevelCount;

// Profile row i: x 10 to 262 from its top to top + 35.
Rect profileRowRect(int row);
// The row's enable box: x 18 to 33, y top + 10 to top + 25.
Rect enableBoxRect(int row);
// The application switch (x 190 to 220) and edit area (x 223 to 253), 19 pixels high. Only rows
// 1 to 4 have them: the first profile is the one no application selects.
Rect applicationSwitchRect(int row);
Rect applicationEditRect(int row);
inline bool hasApplicationAreas(int row) {
    return row >= 1 && row < kProfileRows;
}

// DPI level i: the enable box x 80 to 96 ending at y 171 + 90 × i, and the selection box x 70
// to 106 ending at y 146 + 90 × i.
Rect levelEnableRect(int level);
Rect levelSelectRect(int level);

// A hot spot covers a part of the mouse drawing and the label its leader line points to.
struct HotSpot {
    int button = 0;
    Rect spot;
    Rect label;
    bool contains(Point p) const { return spot.contains(p) || label.contains(p); }
};

inline constexpr int kHotSpotCount = 12;

// In the order of the button list (functions::kButtonListOrder): the twelve named buttons.
inline constexpr std::array<HotSpot, kHotSpotCount> kHotSpots{{
    {0, {504, 132, 36, 110}, {290, 130, 190, 40}},  // Left click
    {1, {600, 132, 36, 110}, {680, 130, 200, 40}},  // Right click
    {2, {556, 160, 28, 30}, {680, 190, 200, 40}},   // Wheel click
    {4, {496, 300, 14, 36}, {290, 370, 190, 40}},   // Side1 (the rear side button)
    {3, {496, 260, 14, 36}, {290, 310, 190, 40}},   // Side2 (the front side button)
    {9, {556, 228, 28, 22}, {680, 370, 200, 40}},   // G1
    {10, {556, 252, 28, 22}, {680, 430, 200, 40}},  // G2
    {8, {556, 276, 28, 22}, {290, 430, 190, 40}},   // G3
    {5, {542, 160, 12, 30}, {290, 250, 190, 40}},   // Tilt left
    {6, {586, 160, 12, 30}, {680, 310, 200, 40}},   // Tilt right
    {14, {556, 132, 28, 26}, {290, 190, 190, 40}},  // Scroll up
    {15, {556, 192, 28, 26}, {680, 250, 200, 40}},  // Scroll down
}};

// The hot spot of a button, or -1 for the four buttons without one.
int hotSpotOfButton(int button);

enum class SliderKind { DpiX, DpiY, ReportRate, Lift };

struct SliderPlace {
    SliderKind kind = SliderKind::DpiX;
    int level = 0;  // DPI sliders only
    int page = kDpiPage;
    Rect track;
    TextRef caption;
};

inline constexpr int kSliderCount = 10;

// X and Y of each DPI level, then the report rate ("Report rate", unit "Hz") and the lift-off
// distance ("Adjust lift") on the third page.
inline constexpr std::array<SliderPlace, kSliderCount> kSliders{{
    {SliderKind::DpiX, 0, kDpiPage, {140, 112, 520, 20}, {}},
    {SliderKind::DpiY, 0, kDpiPage, {140, 140, 520, 20}, {}},
    {SliderKind::DpiX, 1, kDpiPage, {140, 202, 520, 20}, {}},
    {SliderKind::DpiY, 1, kDpiPage, {140, 230, 520, 20}, {}},
    {SliderKind::DpiX, 2, kDpiPage, {140, 292, 520, 20}, {}},
    {SliderKind::DpiY, 2, kDpiPage, {140, 320, 520, 20}, {}},
    {SliderKind::DpiX, 3, kDpiPage, {140, 382, 520, 20}, {}},
    {SliderKind::DpiY, 3, kDpiPage, {140, 410, 520, 20}, {}},
    {SliderKind::ReportRate, 0, kOtherPage, {40, 290, 400, 24}, {TextFamily::ButtonStr, 24}},
    {SliderKind::Lift, 0, kOtherPage, {40, 370, 400, 24}, {TextFamily::TypeStr, 18}},
}};

inline const SliderPlace& sliderPlace(int index) {
    return kSliders[static_cast<std::size_t>(index)];
}

}  // namespace tq58n::ui
