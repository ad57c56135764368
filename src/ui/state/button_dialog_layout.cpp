/*
 * Computes the button dialog's fixed geometry in logical pixels: the function-list grid, the page
 * tabs, the macro page's side column, the bottom buttons, the DPI tracks and the macro list.
 * layOutFunctionList writes each item's cell and visible flag, which the dialog's hit testing,
 * focus order and painting then read.
 */
#include "ui/state/button_dialog_layout.h"

#include <algorithm>

namespace tq58n::ui {

namespace {

constexpr float kCellSize = 121;
constexpr float kCellStepX = 139;
constexpr float kCellStepY = 134;
constexpr float kCellLeft = 29;
constexpr float kCellTop = 80;
constexpr float kLastColumnX = 739;  // a new row starts past this
// int(739 / 139) + 1 = 5 + 1 = 6 columns.
constexpr int kColumns = static_cast<int>(kLastColumnX / kCellStepX) + 1;

constexpr float kTitleHeight = 36;
constexpr float kTabWidth = 132;
constexpr float kButtonWidth = 96;
constexpr float kButtonHeight = 32;
constexpr float kBottomButtonsTop = 590;
constexpr float kSideColumnLeft = 600;
constexpr float kSideButtonWidth = 245;

}  // namespace

Rect functionCell(int k) {
    const int column = k % kColumns;
    const int row = k / kColumns;
    // k = 7 falls in column 1, row 1: x 29 + 139 = 168, y 80 + 134 = 214.
    return {kCellLeft + kCellStepX * static_cast<float>(column),
            kCellTop + kCellStepY * static_cast<float>(row), kCellSize, kCellSize};
}

void layOutFunctionList(std::vector<functions::_FITEM_>& items, ButtonPage page,
                        const std::vector<int>& excludedTypes) {
    // k counts only shown items, so excluded or other-page items leave no gaps in the grid.
    int k = 0;
    for (functions::_FITEM_& item : items) {
        const bool shown =
            item.page == static_cast<int>(page) &&
            std::find(excludedTypes.begin(), excludedTypes.end(), item.type) == excludedTypes.end();
        item.visible = shown ? 1 : 0;
        // Hidden items get a zero rectangle and visible 0, so hit testing and focus skip them.
        if (!shown) {
            item.rectangle = {};
            continue;
        }
        const Rect cell = functionCell(k++);
        item.rectangle = {cell.x, cell.y, cell.width, cell.height};
    }
}

Rect keyRect(const functions::KeyboardKey& key) {
    // Clamping to 0 turns an inverted hit rectangle into a zero-width one, which the focus order
    // skips.
    return {static_cast<float>(key.hit.left), static_cast<float>(key.hit.top),
            static_cast<float>(std::max(0, key.hit.right - key.hit.left)),
            static_cast<float>(std::max(0, key.hit.bottom - key.hit.top))};
}

Rect buttonDialogTab(int page) {
    // Page p starts at x 29 + 140 × p, with an 8-pixel gap between tabs: page 3 is at x 449.
    return {kCellLeft + (kTabWidth + 8) * static_cast<float>(page), kTitleHeight + 6, kTabWidth,
            30};
}

Rect buttonDialogPart(ButtonDialogPart part, int index) {
    switch (part) {
        case ButtonDialogPart::TitleBar:
            return {0, 0, kButtonDialogWidth, kTitleHeight};
        case ButtonDialogPart::Tab:
            return buttonDialogTab(index);
        case ButtonDialogPart::SliderX:
        case ButtonDialogPart::SliderY:
            return dpiTrack(part);
        case ButtonDialogPart::MacroMode:
            // Mode boxes run down the side column 44 pixels apart from y 80: 80, 124, 168.
            return {kSideColumnLeft, kCellTop + 44 * static_cast<float>(index), kSideButtonWidth,
                    kButtonHeight};
        case ButtonDialogPart::Import:
            // Import and Export split the 245-pixel column around a 10-pixel gap: each is 117.5
            // wide, and Export starts at x 727.5.
            return {kSideColumnLeft, 250, (kSideButtonWidth - 10) / 2, kButtonHeight};
        case ButtonDialogPart::Export:
            return {kSideColumnLeft + (kSideButtonWidth + 10) / 2, 250, (kSideButtonWidth - 10) / 2,
                    kButtonHeight};
        case ButtonDialogPart::Record:
            return {kSideColumnLeft, 294, kSideButtonWidth, kButtonHeight};
        case ButtonDialogPart::Default:
            // The three buttons are right-aligned 29 pixels from the edge with 10-pixel gaps:
            // Default x 537, Ok x 643, Cancel x 749.
            return {kButtonDialogWidth - 29 - 3 * kButtonWidth - 20, kBottomButtonsTop,
                    kButtonWidth, kButtonHeight};
        case ButtonDialogPart::Ok:
            return {kButtonDialogWidth - 29 - 2 * kButtonWidth - 10, kBottomButtonsTop,
                    kButtonWidth, kButtonHeight};
        case ButtonDialogPart::Cancel:
            return {kButtonDialogWidth - 29 - kButtonWidth, kBottomButtonsTop, kButtonWidth,
                    kButtonHeight};
        // Items and keys have per-entry rectangles; use partRect or keyRect for them.
        case ButtonDialogPart::None:
        case ButtonDialogPart::Item:
        case ButtonDialogPart::Key:
            break;
    }
    return {};
}

Rect dpiTrack(ButtonDialogPart slider) {
    // Any part other than SliderX gets the Y track, 38 pixels below; both end at x 710, above the
    // bottom buttons at y 590.
    const float top = slider == ButtonDialogPart::SliderX ? 500 : 538;
    return {110, top, 600, 20};
}

Rect macroListRect() {
    // Spans x 29 to 574, ending before the side column at x 600.
    return {kCellLeft, kCellTop, 545, 380};
}

}  // namespace tq58n::ui
