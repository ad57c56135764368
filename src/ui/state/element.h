#pragma once
// One drawn element of the main window: what the pointer is over, what was pressed, what has
// the keyboard focus.

namespace tq58n::ui {

// In the order in which the window hit-tests them.
enum class ElementKind {
    None,
    Control,            // index into kControls
    HotSpot,            // index into kHotSpots
    ApplicationSwitch,  // profile row
    EnableBox,          // profile row
    ApplicationEdit,    // profile row
    LevelEnable,        // DPI level
    LevelSelect,        // DPI level
    ProfileRow,         // profile row
    Slider,             // index into kSliders
};

struct Element {
    ElementKind kind = ElementKind::None;
    int index = -1;

    explicit operator bool() const { return kind != ElementKind::None; }
    friend bool operator==(const Element&, const Element&) = default;
};

// Where the press decides: these act as soon as they are pressed; the controls, hot spots and
// profile rows act when released over the element that was pressed; sliders follow the drag.
inline bool actsOnPress(ElementKind kind) {
    return kind == ElementKind::ApplicationSwitch || kind == ElementKind::EnableBox ||
           kind == ElementKind::ApplicationEdit || kind == ElementKind::LevelEnable ||
           kind == ElementKind::LevelSelect;
}

inline bool actsOnRelease(ElementKind kind) {
    return kind == ElementKind::Control || kind == ElementKind::HotSpot ||
           kind == ElementKind::ProfileRow;
}

}  // namespace tq58n::ui
