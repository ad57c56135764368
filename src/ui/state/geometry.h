#pragma once
// Points and rectangles in the main window's logical pixels (900 x 590; a device pixel ratio
// of 2 doubles the physical pixels, not these numbers).

namespace tq58n::ui {

inline constexpr float kMainWindowWidth = 900;
inline constexpr float kMainWindowHeight = 590;

struct Point {
    float x = 0;
    float y = 0;
};

// Left and top edges belong to the rectangle, right and bottom edges do not, so rectangles that
// touch never both contain a point.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr bool contains(Point p) const {
        return p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tq58n::ui
