#pragma once
// The main window's interaction state: the page, what the pointer is over and what it pressed,
// a slider being dragged, an item being dragged in from the function list, the keyboard focus
// and the tool tip. The window forwards its input events here (in logical pixels) and carries
// out the intents that come back; it paints from the getters. User-interface thread only.

#include <cstdint>
#include <optional>

#include "functions/button_assignment.h"
#include "texts/text_tables.h"
#include "ui/state/cursor.h"
#include "ui/state/drop_target.h"
#include "ui/state/element.h"
#include "ui/state/geometry.h"
#include "ui/state/intents.h"
#include "ui/state/tool_tip.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

// What an input event asks of the window.
struct WindowResponse {
    std::optional<Intent> intent;
    bool redraw = false;
};

enum class Key { Tab, BackTab, Activate, Left, Right, Up, Down, Home, End };

class MainWindowState {
public:
    explicit MainWindowState(const texts::TextTables& texts) : texts_(texts) {}

    int page() const { return page_; }
    Element hovered() const { return hovered_; }
    Element pressed() const { return pressed_; }
    Element focused() const { return focused_; }
    int draggedSlider() const { return draggedSlider_; }
    // The value a slider shows: where the pointer dragged it, or the model's. The model follows a
    // drag only when the device thread has taken each step, which may be late during a load.
    int shownSliderValue(int slider, const config::ConfigurationModel& model) const;
    DropState dropState() const { return drop_; }
    const ToolTip& toolTip() const { return toolTip_; }
    bool functionListOpen() const { return functionListOpen_; }
    // The user closed the function list window (or it was shown by other means).
    void setFunctionListOpen(bool open) { functionListOpen_ = open; }

    CursorShape cursor(const WindowFacts& facts) const {
        return cursorFor(drop_, hovered_, facts.textDialogVisible);
    }

    // Left button and pointer. A press remembers the element; the application areas, the
    // enable boxes and the level boxes act at once; controls, hot spots and profile rows act on
    // a release over the element that was pressed; a pressed slider follows the pointer until
    // the release, asking for each new value once. Every release ends the press, the slider drag
    // and the drop state. The facts carry the model with the window's own edits applied.
    WindowResponse pointerMoved(Point point, const WindowFacts& facts);
    WindowResponse buttonPressed(Point point, const WindowFacts& facts);
    WindowResponse buttonReleased(Point point, const WindowFacts& facts);
    // The pointer left the window: no element is hovered any more.
    WindowResponse pointerLeft();

    // An item of the function list or macro list dragged over the window and dropped.
    WindowResponse itemDragged(Point point, functions::ButtonAssignment item,
                               const WindowFacts& facts);
    WindowResponse itemDropped(Point point, functions::ButtonAssignment item,
                               const WindowFacts& facts);
    WindowResponse dragLeft();

    // Tab and Shift+Tab move the focus; Space or Enter (Activate) clicks the focused element;
    // the arrows, Home and End move a focused slider.
    WindowResponse keyPressed(Key key, const WindowFacts& facts);

    // Timer 7.
    WindowResponse toolTipTick();

private:
    WindowResponse respond(std::optional<Intent> intent);
    WindowResponse hover(Element element);
    // Asks for the value unless the slider shows it already.
    WindowResponse moveSlider(int slider, int value, int shown, const WindowFacts& facts);

    const texts::TextTables& texts_;
    int page_ = 0;
    Element hovered_;
    Element pressed_;
    Element focused_;
    int draggedSlider_ = -1;
    int dragValue_ = 0;  // the value the dragged slider was last moved to
    // The value the keys last moved a slider to, and the model's revision at that moment.
    struct KeyedSlider {
        int slider = -1;
        int value = 0;
        std::uint64_t modelRevision = 0;
    };
    std::optional<KeyedSlider> keyed_;
    DropState drop_ = DropState::None;
    bool functionListOpen_ = false;
    ToolTip toolTip_;
};

}  // namespace tq58n::ui
