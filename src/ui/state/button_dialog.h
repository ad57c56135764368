#pragma once
// The button settings dialog's rules, free of Qt: the pages and their function list, the
// on-screen keyboard's toggles and combination text, the DPI firekey panel, the macro page's
// choice and modes, and the result that OK, Cancel or Default ends it with. The window paints
// this state and forwards its clicks and drags here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "functions/button_assignment.h"
#include "functions/function_list.h"
#include "functions/keyboard_layout.h"
#include "texts/text_tables.h"
#include "ui/state/button_dialog_layout.h"

namespace tq58n::ui {

// What the main window hands the dialog for one button of the current profile.
struct ButtonDialogInput {
    int profile = 0;
    int button = 0;
    functions::ButtonAssignment assignment;
    std::string macroName;  // the mouse macro the assignment runs, if any
};

// A macro of the PC library that the macro page offers.
struct MacroChoice {
    std::string name;
    std::string path;
    std::uint8_t type = functions::type::kMacroOnce;
};

enum class ButtonDialogEnd { Ok, Cancel };

// What the dialog ended with; on OK the main window commits the assignment, storing the macro
// file in the mouse first when there is one.
struct ButtonDialogResult {
    ButtonDialogEnd end = ButtonDialogEnd::Cancel;
    int profile = 0;
    int button = 0;
    functions::ButtonAssignment assignment;
    std::string description;
    std::string macroName;
    std::string macroFile;
};

// What a release over a part asks the window to do.
enum class ButtonDialogAction { None, Redraw, Ended, Import, Export, Record };

// The DPI firekey panel's slider value under pointer x: trunc(d / width x 200) with
// d = x − left + 1 clamped to 0 ... width.
int dpiSliderValue(float pointerX, float trackLeft, float trackWidth);

class ButtonDialog {
public:
    static constexpr int kDpiMaximum = 200;

    ButtonDialog(const texts::TextTables& texts, functions::KeyboardLayout keyboard);

    // Starts editing one button: a new function list, the first page, every key released.
    void open(const ButtonDialogInput& input);
    bool isOpen() const { return open_; }

    ButtonPage page() const { return page_; }
    void showPage(ButtonPage page);

    const std::vector<functions::_FITEM_>& items() const { return items_; }
    // The list item that stands for the assignment being edited, if one does.
    std::optional<int> selectedItem() const;
    void chooseItem(int index);

    const functions::KeyboardLayout& keyboard() const { return keyboard_; }
    // The keys of keyboard.ini; before opening.
    void setKeyboard(functions::KeyboardLayout keyboard) { keyboard_ = std::move(keyboard); }
    void clickKey(int index);

    bool wheelButton() const { return wheel_; }
    const std::vector<int>& excludedTypes() const { return excluded_; }

    bool dpiPanelShown() const { return dpiPanel_; }
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }
    void setDpi(ButtonDialogPart slider, int value);

    // Macro modes by index 0 once, 1 loop, 2 firekey.
    bool macroModeEnabled(int mode) const;
    int selectedMacroMode() const;
    void setMacroMode(int mode);
    void pickMacro(const MacroChoice& macro);
    const std::string& macroName() const { return macroName_; }
    const std::string& macroFile() const { return macroFile_; }

    const functions::ButtonAssignment& assignment() const { return assignment_; }
    const std::string& description() const { return description_; }
    int profile() const { return input_.profile; }
    int button() const { return input_.button; }

    // The dialog ends; each ends it once, later calls give the first result.
    ButtonDialogResult ok();
    ButtonDialogResult cancel();
    // Every byte 0 and OK: the commit gives the button its factory function.
    ButtonDialogResult setDefault();
    const std::optional<ButtonDialogResult>& result() const { return result_; }

    // The part under a point on the page shown now.
    ButtonDialogHit hitTest(Point at) const;
    // Pointer input: a press remembers the part (and starts a slider drag), a release over the
    // same part acts on it, a move drags the slider.
    void press(Point at);
    ButtonDialogAction release(Point at);
    bool move(Point at);
    ButtonDialogHit pressed() const { return pressed_; }

    // Keyboard use: Tab and Shift+Tab walk the page's parts, Space acts on the focused one as
    // a click does, the arrow keys move a focused slider by one step.
    std::vector<ButtonDialogHit> focusOrder() const;
    ButtonDialogHit focused() const { return focused_; }
    void focusNext(bool backwards);
    void setFocus(ButtonDialogHit part) { focused_ = part; }
    ButtonDialogAction activate(ButtonDialogHit part);
    void stepFocusedSlider(int steps);
    // Where a part is drawn (and clicked).
    Rect partRect(ButtonDialogHit part) const;

private:
    void describe();
    void releaseKeys(const std::function<bool(const functions::KeyboardKey&)>& which);
    ButtonDialogResult end(ButtonDialogEnd how);

    const texts::TextTables& texts_;
    functions::KeyboardLayout keyboard_;
    ButtonDialogInput input_;
    bool open_ = false;
    ButtonPage page_ = ButtonPage::Mouse;
    std::vector<functions::_FITEM_> items_;
    std::vector<int> excluded_;
    bool wheel_ = false;
    functions::ButtonAssignment assignment_;
    std::string description_;
    std::string macroName_;
    std::string macroFile_;
    bool dpiPanel_ = false;
    int dpiX_ = 0;
    int dpiY_ = 0;
    ButtonDialogHit pressed_;
    ButtonDialogHit focused_;
    std::optional<ButtonDialogResult> result_;
};

}  // namespace tq58n::ui
