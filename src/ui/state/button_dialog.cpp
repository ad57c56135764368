/*
 * Holds the button settings dialog's editable state. open() copies one button's assignment in. The
 * function list, the on-screen keyboard, the DPI sliders and the macro page each rewrite
 * assignment_ together with its description, macro name and file. Pointer input runs press, any
 * moves, then release, which acts through activate() only when it lands on the pressed part;
 * keyboard use reaches the same activate() through focusOrder() and focusNext(). The first of
 * ok(), cancel() or setDefault() freezes the result and closes the dialog.
 */
#include "ui/state/button_dialog.h"

#include <algorithm>
#include <utility>

#include "functions/describe_assignment.h"
#include "functions/scan_code_table.h"

namespace tq58n::ui {

namespace {

using functions::ButtonAssignment;
using functions::KeyboardKey;
namespace type = functions::type;

// A DPI firekey whose first or second byte equals this value gets no slider panel (see
// dpiFirekeyWithPanel).
constexpr std::uint8_t kLockValue = 255;
// Eight pixels of extra reach on every side of a track, so a thin 20-pixel slider is easy to grab.
constexpr float kSliderGrip = 8;  // the track answers a little above and below

// A key counts as a media key when it carries a chwcode; such a key is never also treated as a
// modifier.
bool isMediaKey(const KeyboardKey& key) {
    return key.chwcode != 0;
}
bool isModifierKey(const KeyboardKey& key) {
    return key.modify != 0 && !isMediaKey(key);
}

// Key names may span two lines on the drawn key; descriptions need them on one.
std::string oneLine(std::string name) {
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
}

// Maps mode 0, 1, 2 to kMacroOnce plus that offset; out-of-range modes clamp to the nearest end,
// so -1 gives once and 5 gives firekey.
std::uint8_t modeType(int mode) {
    return static_cast<std::uint8_t>(type::kMacroOnce + std::clamp(mode, 0, kMacroModeCount - 1));
}

// The panel shows only for a DPI firekey whose X and Y bytes are both set values, not kLockValue.
bool dpiFirekeyWithPanel(const ButtonAssignment& a) {
    return a.type == type::kDpiFirekey && a.p1 != kLockValue && a.p2 != kLockValue;
}

}  // namespace

int dpiSliderValue(float pointerX, float trackLeft, float trackWidth) {
    if (trackWidth <= 0) return 0;
    // The +1 and the clamp make the value run 0 to 200 across the track. With the panel's track
    // (left 110, width 600), a pointer at x 409 gives d = 300 and 300 / 600 × 200 = 100. Pointers
    // left of 109 give 0, and pointers right of 709 give 200.
    const float d = std::clamp(pointerX - trackLeft + 1, 0.0f, trackWidth);
    return static_cast<int>(d / trackWidth * static_cast<float>(ButtonDialog::kDpiMaximum));
}

ButtonDialog::ButtonDialog(const texts::TextTables& texts, functions::KeyboardLayout keyboard)
    : texts_(texts), keyboard_(std::move(keyboard)) {}

void ButtonDialog::open(const ButtonDialogInput& input) {
    input_ = input;
    open_ = true;
    result_.reset();
    pressed_ = {};
    focused_ = {};
    items_ = functions::BuildFunctionList(texts_);
    wheel_ = functions::isWheelButton(input.button);
    excluded_.clear();
    // These five types are kept off the function list for wheel buttons; excluded_ must be set
    // before showPage lays the list out.
    if (wheel_) {
        excluded_ = {type::kDpiFirekey, type::kAdjustLift, type::kAdjustDpi, type::kHidKey1,
                     type::kProfileSwitch};
    }
    assignment_ = input.assignment;
    macroName_ = input.macroName;
    macroFile_.clear();
    // Every key starts released, whatever was selected when the dialog was last used.
    for (KeyboardKey& key : keyboard_.keys) key.selected = false;
    dpiPanel_ = dpiFirekeyWithPanel(assignment_);
    // Without the panel the slider values reset to 0 instead of keeping the previous button's
    // numbers.
    dpiX_ = dpiPanel_ ? assignment_.p1 : 0;
    dpiY_ = dpiPanel_ ? assignment_.p2 : 0;
    description_ = functions::DescribeAssignment(texts_, assignment_);
    showPage(ButtonPage::Mouse);
}

void ButtonDialog::showPage(ButtonPage page) {
    page_ = page;
    // A focused tab survives a page change because tabs exist on every page; an item, key or mode
    // index would name a part of the old page.
    if (focused_.part != ButtonDialogPart::Tab) focused_ = {};
    // The macro page hides the panel; showing another page does not bring it back, only open() or
    // chooseItem() do.
    if (page == ButtonPage::Macro) dpiPanel_ = false;
    layOutFunctionList(items_, page, excluded_);
}

// Linear search by assignment bytes: the first item with equal bytes wins, and none matching gives
// nullopt.
std::optional<int> ButtonDialog::selectedItem() const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].assignment() == assignment_) return static_cast<int>(i);
    }
    return std::nullopt;
}

void ButtonDialog::describe() {
    description_ = functions::DescribeAssignment(texts_, assignment_);
}

void ButtonDialog::chooseItem(int index) {
    // An index outside the list is ignored and leaves the assignment as it was.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const functions::_FITEM_& item = items_[static_cast<std::size_t>(index)];
    assignment_ = item.assignment();
    describe();
    macroFile_.clear();
    macroName_.clear();
    releaseKeys([](const KeyboardKey&) { return true; });
    // Choosing a DPI firekey item loads the item's bytes into the sliders; any other item leaves
    // dpiX_ and dpiY_ untouched but hidden.
    dpiPanel_ = dpiFirekeyWithPanel(assignment_);
    if (dpiPanel_) {
        dpiX_ = assignment_.p1;
        dpiY_ = assignment_.p2;
    }
}

void ButtonDialog::releaseKeys(const std::function<bool(const KeyboardKey&)>& which) {
    for (KeyboardKey& key : keyboard_.keys) {
        if (which(key)) key.selected = false;
    }
}

void ButtonDialog::clickKey(int index) {
    if (index < 0 || index >= static_cast<int>(keyboard_.keys.size())) return;
    KeyboardKey& clicked = keyboard_.keys[static_cast<std::size_t>(index)];
    const KeyboardKey* const k = &clicked;
    // A media key always ends selected. Other keys toggle, so a second click on an ordinary key
    // clears it.
    clicked.selected = isMediaKey(clicked) ? true : !clicked.selected;
    // Modifiers combine freely, but at most one ordinary key stays selected: clicking another
    // drops the old one.
    if (!isModifierKey(clicked)) {
        releaseKeys([k](const KeyboardKey& key) { return &key != k && !isModifierKey(key); });
    }
    // A media key stands alone: all other keys, modifiers included, are released.
    if (isMediaKey(clicked)) {
        releaseKeys([k](const KeyboardKey& key) { return &key != k; });
        // The 16-bit chwcode is split low byte first: chwcode 0x1234 gives p1 0x34 and p2 0x12.
        assignment_ = {type::kMultimedia, static_cast<std::uint8_t>(clicked.chwcode & 0xFF),
                       static_cast<std::uint8_t>((clicked.chwcode >> 8) & 0xFF), 0};
        description_ = oneLine(clicked.name);
    } else {
        // A keyboard key cancels any selected media key.
        releaseKeys(isMediaKey);
        std::uint8_t modifiers = 0;
        std::uint8_t usage = 0;
        std::string text;
        // Modifier names come first, in layout order, and their bits are ORed together.
        for (const KeyboardKey& key : keyboard_.keys) {
            if (!key.selected || !isModifierKey(key)) continue;
            modifiers |= static_cast<std::uint8_t>(key.modify);
            text += oneLine(key.name) + " + ";
        }
        // Only the first selected ordinary key in layout order is used; the earlier releases leave
        // at most one.
        for (const KeyboardKey& key : keyboard_.keys) {
            if (!key.selected || isModifierKey(key)) continue;
            // A key without a HID code of its own gets one from its scan code.
            const int hid = key.hwcode != 0 ? key.hwcode : functions::UsageFromScanCode(key.code);
            usage = static_cast<std::uint8_t>(hid);
            text += oneLine(key.name) + " + ";
            break;
        }
        // Drops the trailing separator. With nothing selected the text stays empty and the
        // assignment is a keyboard type with both bytes 0.
        if (text.ends_with(" + ")) text.resize(text.size() - 3);
        assignment_ = {type::kKeyboard, modifiers, usage, 0};
        description_ = text;
    }
    assignment_.p3 = 0;
    macroFile_.clear();
    macroName_.clear();
    // The DPI panel belongs to the DPI firekey; a key leaves it.
    dpiPanel_ = false;
}

void ButtonDialog::setDpi(ButtonDialogPart slider, int value) {
    // Clamping to 0 to 200 keeps both bytes below kLockValue, so a firekey keeps its panel after
    // any drag.
    value = std::clamp(value, 0, kDpiMaximum);
    if (slider == ButtonDialogPart::SliderX) {
        dpiX_ = value;
        assignment_.p1 = static_cast<std::uint8_t>(value);
    } else {
        dpiY_ = value;
        assignment_.p2 = static_cast<std::uint8_t>(value);
    }
    // Other types get the bytes written but keep their description.
    if (assignment_.type == type::kDpiFirekey) describe();
}

bool ButtonDialog::macroModeEnabled(int mode) const {
    return mode >= 0 && mode < kMacroModeCount &&
           functions::macroModeAllowedOnButton(modeType(mode), input_.button);
}

int ButtonDialog::selectedMacroMode() const {
    // Wheel buttons always report mode 0, matching pickMacro forcing them to once.
    if (wheel_) return 0;
    if (assignment_.type == type::kMacroLoop) return 1;
    if (assignment_.type == type::kMacroFirekey) return 2;
    return 0;
}

void ButtonDialog::setMacroMode(int mode) {
    // Only a macro changes its mode: another function's bytes are no macro's address.
    if (!macroModeEnabled(mode) || !functions::isMacroType(assignment_.type)) return;
    // Only the type byte changes; the macro's p1 to p3 stay as they were.
    assignment_.type = modeType(mode);
    describe();
}

void ButtonDialog::pickMacro(const MacroChoice& macro) {
    // A library entry without a macro type falls back to once.
    std::uint8_t macroType = functions::isMacroType(macro.type) ? macro.type : type::kMacroOnce;
    if (wheel_) macroType = type::kMacroOnce;
    // The entry address is known once the macro is stored in the mouse.
    assignment_ = {macroType, 0, 0, 0};
    macroName_ = macro.name;
    macroFile_ = macro.path;
    releaseKeys([](const KeyboardKey&) { return true; });
    dpiPanel_ = false;
    describe();
}

ButtonDialogResult ButtonDialog::end(ButtonDialogEnd how) {
    // Only the first call builds the result. A later ok(), cancel() or setDefault() returns that
    // first result unchanged, so Cancel after OK still reports OK.
    if (!result_) {
        result_ = ButtonDialogResult{how,          input_.profile, input_.button, assignment_,
                                     description_, macroName_,     macroFile_};
        open_ = false;
        pressed_ = {};
    }
    return *result_;
}

ButtonDialogResult ButtonDialog::ok() {
    return end(ButtonDialogEnd::Ok);
}

ButtonDialogResult ButtonDialog::cancel() {
    return end(ButtonDialogEnd::Cancel);
}

ButtonDialogResult ButtonDialog::setDefault() {
    // Once ended, the assignment is not zeroed any more, so the frozen result and the dialog state
    // still agree.
    if (!result_) {
        assignment_ = {};
        macroFile_.clear();
        macroName_.clear();
        describe();
    }
    return end(ButtonDialogEnd::Ok);
}

ButtonDialogHit ButtonDialog::hitTest(Point at) const {
    using Part = ButtonDialogPart;
    // Hit order settles overlaps: bottom buttons, then tabs, then sliders, then the page's
    // content, and the title bar last.
    for (const Part part : {Part::Default, Part::Ok, Part::Cancel}) {
        if (buttonDialogPart(part).contains(at)) return {part, -1};
    }
    for (int page = 0; page < kButtonPageCount; ++page) {
        if (buttonDialogTab(page).contains(at)) return {Part::Tab, page};
    }
    if (dpiPanel_) {
        for (const Part slider : {Part::SliderX, Part::SliderY}) {
            const Rect track = dpiTrack(slider);
            // The X track {110, 500, 600, 20} answers from x 102 to 718 and y 492 to 528, and the
            // Y track from y 530 to 566, so the two grips do not overlap.
            const Rect grip{track.x - kSliderGrip, track.y - kSliderGrip,
                            track.width + 2 * kSliderGrip, track.height + 2 * kSliderGrip};
            if (grip.contains(at)) return {slider, -1};
        }
    }
    switch (page_) {
        case ButtonPage::Mouse:
        case ButtonPage::Advanced:
            for (std::size_t i = 0; i < items_.size(); ++i) {
                const auto& r = items_[i].rectangle;
                // Hidden items keep zero rectangles and are skipped as well.
                if (items_[i].visible != 0 && Rect{r[0], r[1], r[2], r[3]}.contains(at)) {
                    return {Part::Item, static_cast<int>(i)};
                }
            }
            break;
        case ButtonPage::Keyboard:
            for (std::size_t i = 0; i < keyboard_.keys.size(); ++i) {
                if (keyRect(keyboard_.keys[i]).contains(at)) {
                    return {Part::Key, static_cast<int>(i)};
                }
            }
            break;
        case ButtonPage::Macro:
            // Mode boxes are hit even when disabled; setMacroMode then ignores them.
            for (int mode = 0; mode < kMacroModeCount; ++mode) {
                if (buttonDialogPart(Part::MacroMode, mode).contains(at)) {
                    return {Part::MacroMode, mode};
                }
            }
            for (const Part part : {Part::Import, Part::Export, Part::Record}) {
                if (buttonDialogPart(part).contains(at)) return {part, -1};
            }
            break;
    }
    if (buttonDialogPart(Part::TitleBar).contains(at)) return {Part::TitleBar, -1};
    return {};
}

void ButtonDialog::press(Point at) {
    if (!open_) return;
    // Running move at once means a press on a slider already sets its value, before any drag.
    pressed_ = hitTest(at);
    (void)move(at);
}

bool ButtonDialog::move(Point at) {
    const ButtonDialogPart part = pressed_.part;
    // Only a drag that began on a slider moves anything; the return tells the window whether to
    // repaint.
    if (!open_ || (part != ButtonDialogPart::SliderX && part != ButtonDialogPart::SliderY)) {
        return false;
    }
    const Rect track = dpiTrack(part);
    // The value is read before setDpi, so the return compares old and new.
    const int before = part == ButtonDialogPart::SliderX ? dpiX_ : dpiY_;
    const int value = dpiSliderValue(at.x, track.x, track.width);
    setDpi(part, value);
    return value != before;
}

ButtonDialogAction ButtonDialog::release(Point at) {
    using Part = ButtonDialogPart;
    // The press is cleared whatever happens next, so a later move no longer drags.
    const ButtonDialogHit was = std::exchange(pressed_, {});
    if (!open_) return ButtonDialogAction::None;
    // Ending a slider drag only repaints; the value was set while dragging.
    if (was.part == Part::SliderX || was.part == Part::SliderY) return ButtonDialogAction::Redraw;
    // Releasing away from the pressed part, or from nothing, cancels the click; the index must
    // match too, so moving from one item to another does nothing.
    if (was.part == Part::None || hitTest(at) != was) return ButtonDialogAction::Redraw;
    return activate(was);
}

ButtonDialogAction ButtonDialog::activate(ButtonDialogHit part) {
    using Part = ButtonDialogPart;
    if (!open_) return ButtonDialogAction::None;
    const ButtonDialogHit was = part;
    // Import, Export and Record need files or windows, so they are handed back to the window. The
    // three end buttons report Ended. Every other part, including the title bar and the sliders,
    // only asks for a repaint.
    switch (was.part) {
        case Part::Tab:
            showPage(static_cast<ButtonPage>(was.index));
            break;
        case Part::Item:
            chooseItem(was.index);
            break;
        case Part::Key:
            clickKey(was.index);
            break;
        case Part::MacroMode:
            setMacroMode(was.index);
            break;
        case Part::Import:
            return ButtonDialogAction::Import;
        case Part::Export:
            return ButtonDialogAction::Export;
        case Part::Record:
            return ButtonDialogAction::Record;
        case Part::Default:
            (void)setDefault();
            return ButtonDialogAction::Ended;
        case Part::Ok:
            (void)ok();
            return ButtonDialogAction::Ended;
        case Part::Cancel:
            (void)cancel();
            return ButtonDialogAction::Ended;
        default:
            break;
    }
    return ButtonDialogAction::Redraw;
}

std::vector<ButtonDialogHit> ButtonDialog::focusOrder() const {
    using Part = ButtonDialogPart;
    std::vector<ButtonDialogHit> order;
    // Tabs come first and the three end buttons last, so the order is never empty on any page.
    for (int page = 0; page < kButtonPageCount; ++page) order.push_back({Part::Tab, page});
    switch (page_) {
        case ButtonPage::Mouse:
        case ButtonPage::Advanced:
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (items_[i].visible != 0) order.push_back({Part::Item, static_cast<int>(i)});
            }
            break;
        case ButtonPage::Keyboard:
            for (std::size_t i = 0; i < keyboard_.keys.size(); ++i) {
                // Keys whose layout rectangle is inverted or empty get width 0 and cannot take
                // focus.
                if (keyRect(keyboard_.keys[i]).width > 0) {
                    order.push_back({Part::Key, static_cast<int>(i)});
                }
            }
            break;
        case ButtonPage::Macro:
            // Unlike hit testing, disabled macro modes are left out of the focus walk.
            for (int mode = 0; mode < kMacroModeCount; ++mode) {
                if (macroModeEnabled(mode)) order.push_back({Part::MacroMode, mode});
            }
            for (const Part p : {Part::Import, Part::Export, Part::Record})
                order.push_back({p, -1});
            break;
    }
    if (dpiPanel_) {
        order.push_back({Part::SliderX, -1});
        order.push_back({Part::SliderY, -1});
    }
    for (const Part p : {Part::Default, Part::Ok, Part::Cancel}) order.push_back({p, -1});
    return order;
}

void ButtonDialog::focusNext(bool backwards) {
    const std::vector<ButtonDialogHit> order = focusOrder();
    const auto at = std::find(order.begin(), order.end(), focused_);
    // Focus that is not in the list, such as none after open or a part from another page, jumps to
    // the first entry, or to the last when going backwards.
    if (at == order.end()) {
        focused_ = backwards ? order.back() : order.front();
        return;
    }
    const auto index = static_cast<std::size_t>(at - order.begin());
    // Wraps at both ends: with 10 entries, forward from 9 gives 0, and backward from 0 gives (0 +
    // 10 − 1) % 10 = 9.
    focused_ = backwards ? order[(index + order.size() - 1) % order.size()]
                         : order[(index + 1) % order.size()];
}

void ButtonDialog::stepFocusedSlider(int steps) {
    if (!dpiPanel_) return;
    // Steps go through setDpi, so the arrows stop at 0 and 200.
    if (focused_.part == ButtonDialogPart::SliderX) setDpi(focused_.part, dpiX_ + steps);
    if (focused_.part == ButtonDialogPart::SliderY) setDpi(focused_.part, dpiY_ + steps);
}

Rect ButtonDialog::partRect(ButtonDialogHit part) const {
    switch (part.part) {
        case ButtonDialogPart::Item:
            // Items and keys take their rectangles from their own data; a bad index gives an empty
            // rectangle.
            if (part.index >= 0 && part.index < static_cast<int>(items_.size())) {
                const auto& r = items_[static_cast<std::size_t>(part.index)].rectangle;
                return {r[0], r[1], r[2], r[3]};
            }
            return {};
        case ButtonDialogPart::Key:
            if (part.index >= 0 && part.index < static_cast<int>(keyboard_.keys.size())) {
                return keyRect(keyboard_.keys[static_cast<std::size_t>(part.index)]);
            }
            return {};
        default:
            return buttonDialogPart(part.part, part.index);
    }
}

}  // namespace tq58n::ui
