// The button settings dialog's rules on the shipped keyboard layout: the pages and their cells,
// the wheel buttons' limits, the on-screen keyboard, the DPI firekey panel, the macro page and
// the results of OK, Cancel and Default.

#include "ui/state/button_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "functions/keyboard_layout.h"

namespace tq58n::ui {
namespace {

using functions::ButtonAssignment;
namespace type = functions::type;

// Returns the middle of a rectangle, so a simulated click lands inside a part whatever its edges
// are.
Point centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Every test gets a dialog built on the real keyboard.ini from the source tree, so key names,
// modifier bits and media flags come from the shipped layout rather than from test data.
class ButtonDialogTest : public testing::Test {
protected:
    // The layout is loaded with the same text tables the dialog keeps, which relies on texts_
    // being declared, and so constructed, before dialog_.
    ButtonDialogTest()
        : dialog_(texts_,
                  functions::LoadKeyboardLayout(
                      std::filesystem::path(TQ58N_SOURCE_DIR) / "data" / "keyboard.ini", texts_)) {}

    // Always opens for profile 2 with no macro name; the default assignment is a mouse function
    // with first byte 1, which later tests expect to be replaced by whatever gets clicked.
    void open(int button, ButtonAssignment assignment = {type::kMouse, 1, 0, 0}) {
        dialog_.open({.profile = 2, .button = button, .assignment = assignment, .macroName = {}});
    }
    // Clicks a part: press and release at its centre.
    ButtonDialogAction click(Point at) {
        // Both halves are needed: the dialog acts on the release, and only when it falls on the
        // part that was pressed.
        dialog_.press(at);
        return dialog_.release(at);
    }
    // Tabs are looked up by the page enum's integer value, so tab order must match ButtonPage's
    // order.
    void clickTab(ButtonPage page) { click(centre(buttonDialogTab(static_cast<int>(page)))); }
    // Matches on the name and on whether chwcode is non-zero, so media=true picks the media-key
    // entry even if an ordinary key shares its name; a miss records a non-fatal failure and
    // returns -1.
    int key(std::string_view name, bool media = false) const {
        const auto& keys = dialog_.keyboard().keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].name == name && (keys[i].chwcode != 0) == media) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no key " << name;
        return -1;
    }
    // Finds the first key whose modifier bits are exactly 0x01, which the combination steps expect
    // to be Ctrl, without depending on its label; a miss returns -1 silently.
    int leftCtrl() const {
        const auto& keys = dialog_.keyboard().keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].modify == 0x01) return static_cast<int>(i);
        }
        return -1;
    }
    void clickKey(int index) {
        click(centre(keyRect(dialog_.keyboard().keys[static_cast<std::size_t>(index)])));
    }
    // Collects the types of the visible items in the dialog's item order, which is the order the
    // page shows them in.
    std::vector<int> shownTypes() const {
        std::vector<int> types;
        for (const auto& item : dialog_.items()) {
            if (item.visible != 0) types.push_back(item.type);
        }
        return types;
    }
    // Item names come from the loaded text tables; a missing name records a failure and gives -1.
    int itemNamed(std::string_view name) const {
        for (std::size_t i = 0; i < dialog_.items().size(); ++i) {
            if (dialog_.items()[i].name == name) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no item " << name;
        return -1;
    }
    // The item stores its rectangle as x, y, width, height in a float array, repacked here into a
    // Rect.
    void clickItem(int index) {
        const auto& r = dialog_.items()[static_cast<std::size_t>(index)].rectangle;
        click(centre({r[0], r[1], r[2], r[3]}));
    }

    texts::TextTables texts_;
    ButtonDialog dialog_;
};

// Cells are 121 square, six per row, 139 apart across and 134 down: k=13 is row 2, column 1, so
// x=29+139=168 and y=80+2*134=348.
TEST(ButtonDialogLayoutTest, CellsRunSixToARow) {
    struct Case {
        int k;
        Rect cell;
    };
    for (const Case& c : {Case{0, {29, 80, 121, 121}}, Case{5, {724, 80, 121, 121}},
                          Case{6, {29, 214, 121, 121}}, Case{13, {168, 348, 121, 121}}}) {
        EXPECT_EQ(functionCell(c.k), c.cell) << c.k;
    }
}

// The track spans 100 to 700, so each step is 3 pixels and positions round to the nearest step:
// 102 gives 2/3, which rounds to 1; 698 gives 199.33, which rounds to 199; anything left of or
// right of the track clamps to 0 or 200.
TEST(ButtonDialogLayoutTest, SliderMapsThePointerOntoTwoHundredSteps) {
    struct Case {
        float x;
        int value;
    };
    // Track from 100, 600 wide.
    for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{100, 0}, Case{102, 1}, Case{399, 100},
                          Case{698, 199}, Case{699, 200}, Case{5000, 200}}) {
        EXPECT_EQ(dpiSliderValue(c.x, 100, 600), c.value) << c.x;
    }
}

TEST_F(ButtonDialogTest, PagesShowTheirItemsAndTheWheelButtonsLessOfThem) {
    struct Case {
        int button;
        ButtonPage page;
        std::vector<int> types;
    };
    // A normal button shows 17 items; wheel buttons 14 and 15 lose the items of types 21, 15 and
    // 17 and keep the other 12 in the same order.
    const std::vector<int> mouse = {4, 4, 4, 4, 4, 4, 4, 10, 10, 21, 15, 15, 15, 12, 13, 14, 17};
    const std::vector<int> wheel = {4, 4, 4, 4, 4, 4, 4, 10, 10, 12, 13, 14};
    const std::vector<int> advanced = {1, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    for (const Case& c :
         {Case{3, ButtonPage::Mouse, mouse}, Case{14, ButtonPage::Mouse, wheel},
          Case{15, ButtonPage::Mouse, wheel}, Case{15, ButtonPage::Advanced, advanced}}) {
        open(c.button);
        clickTab(c.page);
        EXPECT_EQ(dialog_.page(), c.page);
        EXPECT_EQ(shownTypes(), c.types) << c.button;
        // Among these cases only buttons 14 and 15 count as wheel buttons.
        EXPECT_EQ(dialog_.wheelButton(), c.button >= 14);
    }
    // The shown items sit in the cells in reading order.
    open(0);
    int k = 0;
    for (const auto& item : dialog_.items()) {
        if (item.visible == 0) continue;
        const Rect cell = functionCell(k++);
        // The extra parentheses keep the braced initializer's commas from splitting the macro
        // arguments.
        EXPECT_EQ((std::array<float, 4>{cell.x, cell.y, cell.width, cell.height}), item.rectangle);
    }
}

TEST_F(ButtonDialogTest, MacroModesFollowTheTypeAndTheWheelAllowsOnlyOnce) {
    struct Case {
        int button;
        std::uint8_t type;
        int selected;
        std::vector<bool> enabled;
    };
    // The selected mode follows the type on a normal button (once 0, loop 1, firekey 2) and falls
    // back to 0 for a non-macro type; on a wheel button only mode 0 is enabled and it stays
    // selected even when a loop or firekey macro is stored.
    for (const Case& c : {Case{3, type::kMacroOnce, 0, {true, true, true}},
                          Case{3, type::kMacroLoop, 1, {true, true, true}},
                          Case{3, type::kMacroFirekey, 2, {true, true, true}},
                          Case{3, type::kMouse, 0, {true, true, true}},
                          Case{14, type::kMacroLoop, 0, {true, false, false}},
                          Case{15, type::kMacroFirekey, 0, {true, false, false}}}) {
        open(c.button, {c.type, 0x40, 0x04, 0});
        EXPECT_EQ(dialog_.selectedMacroMode(), c.selected) << c.button << " " << int(c.type);
        for (int mode = 0; mode < kMacroModeCount; ++mode) {
            EXPECT_EQ(dialog_.macroModeEnabled(mode), c.enabled[static_cast<std::size_t>(mode)]);
        }
    }
}

TEST_F(ButtonDialogTest, MacroModeButtonsChangeOnlyAMacrosType) {
    // Mode 1 turns a once macro into a loop macro and keeps its two bytes unchanged; the
    // description carries a trailing space.
    open(3, {type::kMacroOnce, 0x40, 0x04, 0});
    clickTab(ButtonPage::Macro);
    click(centre(buttonDialogPart(ButtonDialogPart::MacroMode, 1)));
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kMacroLoop, 0x40, 0x04, 0}));
    EXPECT_EQ(dialog_.description(), "Macro(R) ");

    // A mouse function's bytes are no macro address: the modes leave it alone.
    open(3, {type::kMouse, 1, 0, 0});
    clickTab(ButtonPage::Macro);
    click(centre(buttonDialogPart(ButtonDialogPart::MacroMode, 2)));
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kMouse, 1, 0, 0}));

    // The wheel's disabled modes do nothing.
    open(14, {type::kMacroOnce, 0x40, 0x04, 0});
    clickTab(ButtonPage::Macro);
    click(centre(buttonDialogPart(ButtonDialogPart::MacroMode, 2)));
    EXPECT_EQ(dialog_.assignment().type, type::kMacroOnce);
}

TEST_F(ButtonDialogTest, KeysToggleAndBuildTheCombination) {
    open(3);
    clickTab(ButtonPage::Keyboard);
    const int ctrl = leftCtrl();
    const int a = key("A");
    const int b = key("B");
    const int shift = key("Shift");
    const int mute = key("Mute", true);
    struct Step {
        int key;
        ButtonAssignment assignment;
        std::string description;
    };
    // The steps run in sequence, so each expected assignment is the state left by all the earlier
    // clicks: Shift's bit 0x02 joins Ctrl's 0x01 to make 0x03.
    const Step steps[] = {
        {ctrl, {type::kKeyboard, 0x01, 0, 0}, "Ctrl"},
        {a, {type::kKeyboard, 0x01, 4, 0}, "Ctrl + A"},
        {a, {type::kKeyboard, 0x01, 0, 0}, "Ctrl"},  // A again releases it
        // The modifiers are named in the layout's order: Shift's row comes before Ctrl's.
        {shift, {type::kKeyboard, 0x03, 0, 0}, "Shift + Ctrl"},
        {b, {type::kKeyboard, 0x03, 5, 0}, "Shift + Ctrl + B"},
        {a, {type::kKeyboard, 0x03, 4, 0}, "Shift + Ctrl + A"},  // a letter replaces a letter
        {mute, {type::kMultimedia, 0xE2, 0x00, 0}, "Mute"},      // a media key releases all
        {mute, {type::kMultimedia, 0xE2, 0x00, 0}, "Mute"},      // and stays pressed
        {a, {type::kKeyboard, 0, 4, 0}, "A"},                    // a letter releases the media key
    };
    for (const Step& step : steps) {
        clickKey(step.key);
        EXPECT_EQ(dialog_.assignment(), step.assignment) << step.description;
        EXPECT_EQ(dialog_.description(), step.description);
    }
    // After the media key released everything and the final letter released the media key, only A
    // may still be marked on the keyboard.
    std::vector<std::string> pressed;
    for (const auto& k : dialog_.keyboard().keys) {
        if (k.selected) pressed.push_back(k.name);
    }
    EXPECT_EQ(pressed, std::vector<std::string>{"A"});
}

// Covers the opposite order of the last two steps above, where a letter is pressed before the
// media key.
TEST_F(ButtonDialogTest, AMediaKeyAfterALetterReleasesIt) {
    open(3);
    clickTab(ButtonPage::Keyboard);
    clickKey(key("A"));
    clickKey(key("Mute", true));
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kMultimedia, 0xE2, 0, 0}));
    EXPECT_FALSE(dialog_.keyboard().keys[static_cast<std::size_t>(key("A"))].selected);
}

// A new firekey starts at step 8 on both axes, and the description shows 50 per step: 8 gives 400
// and 200 gives 10000.
TEST_F(ButtonDialogTest, DpiFirekeyPanelSetsBothResolutions) {
    open(3);
    EXPECT_FALSE(dialog_.dpiPanelShown());
    clickItem(itemNamed("DPI firekey"));
    ASSERT_TRUE(dialog_.dpiPanelShown());
    EXPECT_EQ(dialog_.dpiX(), 8);
    EXPECT_EQ(dialog_.dpiY(), 8);
    EXPECT_EQ(dialog_.description(), "DPI firekey [X:400 , Y:400]");

    // X dragged from its handle to the far right end and beyond.
    const Rect x = dpiTrack(ButtonDialogPart::SliderX);
    // The press starts the drag, and the move off the track and below it keeps following X,
    // clamped to the top step 200.
    dialog_.press({x.x + 10, x.y + 5});
    EXPECT_TRUE(dialog_.move({x.right() + 40, x.y + 30}));
    dialog_.release({x.right() + 40, x.y + 30});
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kDpiFirekey, 200, 8, 0}));
    EXPECT_EQ(dialog_.description(), "DPI firekey [X:10000 , Y:400]");

    const Rect y = dpiTrack(ButtonDialogPart::SliderY);
    // The grip reaches a little beyond the track's left end, and a click there clamps Y to step 0.
    click({y.x - 5, y.y + 5});  // left of the track, within its grip
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kDpiFirekey, 200, 0, 0}));

    // A lock-axis item is no firekey with resolutions: the panel goes.
    clickItem(itemNamed("Lock X-axis"));
    EXPECT_FALSE(dialog_.dpiPanelShown());
    // Lock X-axis keeps the firekey type but stores 0 and 255 and hides the panel.
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kDpiFirekey, 0, 255, 0}));
}

TEST_F(ButtonDialogTest, OpeningOnADpiFirekeyShowsItsValuesUntilTheMacroPage) {
    open(3, {type::kDpiFirekey, 30, 12, 0});
    EXPECT_TRUE(dialog_.dpiPanelShown());
    EXPECT_EQ(dialog_.dpiX(), 30);
    EXPECT_EQ(dialog_.dpiY(), 12);
    clickTab(ButtonPage::Macro);
    EXPECT_FALSE(dialog_.dpiPanelShown());
    // Reopening on a stored X byte of 255 shows no panel, although the type is a DPI firekey.
    open(3, {type::kDpiFirekey, 255, 0, 0});
    EXPECT_FALSE(dialog_.dpiPanelShown());
}

TEST_F(ButtonDialogTest, AKeyClickedAfterTheFirekeyLeavesThePanel) {
    open(3);
    clickItem(itemNamed("DPI firekey"));
    clickTab(ButtonPage::Keyboard);
    clickKey(key("A"));
    EXPECT_FALSE(dialog_.dpiPanelShown());
    // The sliders' place answers nothing now, so the key's usage stays.
    click(centre(dpiTrack(ButtonDialogPart::SliderY)));
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kKeyboard, 0, 4, 0}));
}

TEST_F(ButtonDialogTest, PickingALibraryMacroCarriesItsFileAndMode) {
    struct Case {
        int button;
        std::uint8_t stored;
        std::uint8_t type;
        int mode;
    };
    // A stored loop or firekey type carries over on a normal button; wheel button 15 and a stored
    // type of 0 both fall back to a once macro; the bytes are always zero and every key is
    // deselected.
    for (const Case& c :
         {Case{3, type::kMacroLoop, type::kMacroLoop, 1},
          Case{3, type::kMacroFirekey, type::kMacroFirekey, 2},
          Case{15, type::kMacroFirekey, type::kMacroOnce, 0}, Case{3, 0, type::kMacroOnce, 0}}) {
        open(c.button);
        clickTab(ButtonPage::Keyboard);
        clickKey(key("A"));
        dialog_.pickMacro({.name = "burst", .path = "/lib/burst.mf", .type = c.stored});
        EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{c.type, 0, 0, 0}));
        EXPECT_EQ(dialog_.selectedMacroMode(), c.mode);
        EXPECT_EQ(dialog_.macroFile(), "/lib/burst.mf");
        EXPECT_EQ(dialog_.macroName(), "burst");
        for (const auto& k : dialog_.keyboard().keys) EXPECT_FALSE(k.selected);
    }
    // Choosing a list item afterwards drops the file.
    clickTab(ButtonPage::Mouse);
    clickItem(itemNamed("Right click"));
    EXPECT_EQ(dialog_.macroFile(), "");
    EXPECT_EQ(dialog_.ok().macroFile, "");
}

TEST_F(ButtonDialogTest, EndingGivesTheResultOnce) {
    struct Case {
        ButtonDialogPart part;
        ButtonDialogEnd end;
        ButtonAssignment assignment;
    };
    const ButtonAssignment chosen{type::kMouse, 2, 0, 0};
    // OK and Cancel both report the assignment chosen before ending and differ only in the end
    // field; Default ends as OK with an all-zero assignment.
    for (const Case& c : {Case{ButtonDialogPart::Ok, ButtonDialogEnd::Ok, chosen},
                          Case{ButtonDialogPart::Cancel, ButtonDialogEnd::Cancel, chosen},
                          Case{ButtonDialogPart::Default, ButtonDialogEnd::Ok, {0, 0, 0, 0}}}) {
        // The stored firekey differs from the chosen Right click, so a result holding the stored
        // value would fail the check.
        open(3, {type::kDpiFirekey, 30, 12, 1});
        clickItem(itemNamed("Right click"));
        EXPECT_EQ(click(centre(buttonDialogPart(c.part))), ButtonDialogAction::Ended);
        ASSERT_TRUE(dialog_.result().has_value());
        const ButtonDialogResult result = *dialog_.result();
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.assignment, c.assignment);
        EXPECT_EQ(result.profile, 2);
        EXPECT_EQ(result.button, 3);
        EXPECT_FALSE(dialog_.isOpen());
        // Later ends change nothing: a close request after OK is no cancel.
        EXPECT_EQ(dialog_.cancel().end, c.end);
        EXPECT_EQ(click(centre(buttonDialogPart(ButtonDialogPart::Ok))), ButtonDialogAction::None);
    }
}

TEST_F(ButtonDialogTest, AReleaseElsewhereDoesNothing) {
    open(3);
    const Rect ok = buttonDialogPart(ButtonDialogPart::Ok);
    // The press on OK followed by a release on Cancel only asks for a redraw and triggers neither
    // button.
    dialog_.press(centre(ok));
    EXPECT_EQ(dialog_.release(centre(buttonDialogPart(ButtonDialogPart::Cancel))),
              ButtonDialogAction::Redraw);
    EXPECT_TRUE(dialog_.isOpen());
    const struct {
        ButtonDialogPart part;
        ButtonDialogAction action;
    } macroButtons[] = {{ButtonDialogPart::Import, ButtonDialogAction::Import},
                        {ButtonDialogPart::Export, ButtonDialogAction::Export},
                        {ButtonDialogPart::Record, ButtonDialogAction::Record}};
    // The macro page's three buttons do not end the dialog; each returns its own action for the
    // caller to handle.
    clickTab(ButtonPage::Macro);
    for (const auto& b : macroButtons) EXPECT_EQ(click(centre(buttonDialogPart(b.part))), b.action);
}

TEST_F(ButtonDialogTest, TabWalksTheShownPartsAndSpaceActsAsAClick) {
    using Part = ButtonDialogPart;
    struct Case {
        int button;
        ButtonPage page;
        std::size_t parts;  // tabs, the page's own parts, the sliders when shown, three buttons
    };
    // The wheel's macro page counts two parts fewer than a normal button's, one for each of its
    // disabled modes.
    for (const Case& c :
         {Case{3, ButtonPage::Mouse, 4 + 17 + 3}, Case{14, ButtonPage::Mouse, 4 + 12 + 3},
          Case{14, ButtonPage::Macro, 4 + 1 + 3 + 3}, Case{3, ButtonPage::Macro, 4 + 3 + 3 + 3}}) {
        open(c.button);
        clickTab(c.page);
        EXPECT_EQ(dialog_.focusOrder().size(), c.parts) << c.button;
    }

    open(3);
    // From no focus, stepping forward lands on the first tab, and stepping back from there wraps
    // to Cancel, the last part in the order.
    dialog_.focusNext(false);
    EXPECT_EQ(dialog_.focused(), (ButtonDialogHit{Part::Tab, 0}));
    dialog_.focusNext(true);
    EXPECT_EQ(dialog_.focused(), (ButtonDialogHit{Part::Cancel, -1}));
    // To the first cell ("Left click"), then the next ("Right click"), which Space chooses.
    for (int i = 0; i < 6; ++i) dialog_.focusNext(false);
    EXPECT_EQ(dialog_.focused(), (ButtonDialogHit{Part::Item, itemNamed("Right click")}));
    EXPECT_EQ(dialog_.activate(dialog_.focused()), ButtonDialogAction::Redraw);
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kMouse, 2, 0, 0}));

    // The DPI firekey's sliders take the arrow keys.
    dialog_.chooseItem(itemNamed("DPI firekey"));
    dialog_.setFocus({Part::SliderY, -1});
    dialog_.stepFocusedSlider(1);
    dialog_.stepFocusedSlider(1);
    EXPECT_EQ(dialog_.assignment(), (ButtonAssignment{type::kDpiFirekey, 8, 10, 0}));
    dialog_.setFocus({Part::Ok, -1});
    EXPECT_EQ(dialog_.activate(dialog_.focused()), ButtonDialogAction::Ended);
    EXPECT_EQ(dialog_.result()->end, ButtonDialogEnd::Ok);
}

// With no keys loaded, key clicks at 0 and -1 must do nothing, an arbitrary point hits no part,
// and OK returns the opened assignment unchanged.
TEST(ButtonDialogBrokenLayoutTest, AnEmptyKeyboardStillOpensAndEnds) {
    texts::TextTables texts;
    ButtonDialog dialog(texts, functions::KeyboardLayout{});
    dialog.open(
        {.profile = 0, .button = 4, .assignment = {type::kKeyboard, 1, 4, 0}, .macroName = {}});
    dialog.showPage(ButtonPage::Keyboard);
    dialog.clickKey(0);
    dialog.clickKey(-1);
    EXPECT_EQ(dialog.hitTest({200, 200}).part, ButtonDialogPart::None);
    EXPECT_EQ(dialog.ok().assignment, (ButtonAssignment{type::kKeyboard, 1, 4, 0}));
}

}  // namespace
}  // namespace tq58n::ui
