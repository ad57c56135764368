#pragma once
// Where the button settings dialog's parts sit, in its logical pixels, and what lies under a
// point.

#include <vector>

#include "functions/function_list.h"
#include "functions/keyboard_layout.h"
#include "ui/state/geometry.h"

namespace tq58n::ui {

inline constexpr float kButtonDialogWidth = 874;
inline constexpr float kButtonDialogHeight = 640;

// The pages, in tab order.
enum class ButtonPage { Mouse = 0, Keyboard = 1, Advanced = 2, Macro = 3 };
inline constexpr int kButtonPageCount = 4;

// The three macro modes, as the function types they select.
inline constexpr int kMacroModeCount = 3;

enum class ButtonDialogPart {
    None,
    TitleBar,
    Tab,      // index: the page
    Item,     // index: into the function list
    Key,      // index: into the keyboard layout's keys
    SliderX,  // the DPI firekey panel's tracks
    SliderY,
    MacroMode,  // index: 0 once, 1 loop, 2 firekey
    Import,
    Export,
    Record,
    Default,
    Ok,
    Cancel,
};

struct ButtonDialogHit {
    ButtonDialogPart part = ButtonDialogPart::None;
    int index = -1;
    friend bool operator==(const ButtonDialogHit&, const ButtonDialogHit&) = default;
};

// The function-list cell of the k-th shown item: 121 x 121 pixels, six to a row, at
// x = 29 + 139 x column and y = 80 + 134 x row.
Rect functionCell(int k);
// Places the shown items in their cells in reading order and marks the others not visible.
void layOutFunctionList(std::vector<functions::_FITEM_>& items, ButtonPage page,
                        const std::vector<int>& excludedTypes);

// A key's rectangle as drawn and hit: its hit rectangle from the layout file.
Rect keyRect(const functions::KeyboardKey& key);

Rect buttonDialogTab(int page);
Rect buttonDialogPart(ButtonDialogPart part, int index = 0);
// The slider tracks of the DPI firekey panel.
Rect dpiTrack(ButtonDialogPart slider);
// The macro library's list on the macro page.
Rect macroListRect();

}  // namespace tq58n::ui
