#pragma once
// The text dialog's fields as its callers set and read them, its modes, and which of its parts
// each mode shows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::ui {

enum class DialogMode {
    Name = 0,        // enter a name: prompt, edit field
    XyPair = 3,      // X and Y number fields, Relative/Absolute
    ManualLift = 4,  // the lift-off value, the test button and a step down and up
    List = 5,        // choose an entry of a list
    AutoLift = 7,    // instructions while the mouse calibrates itself
    LiftTest = 8,    // set while the lift-off test counts down
    Question = 10,   // a yes/no question
};

enum class DialogResult { Ok = 1, Cancel = 2 };

struct ListEntry {
    std::string text;
    int itemData = 0;
};

struct TextDialogFields {
    DialogMode mode = DialogMode::Name;
    std::string caption;
    std::string message;
    std::string text;   // the edit field: initial value in, entered value out
    int textLimit = 0;  // characters the edit field takes; 0: no limit
    int value = 0;      // the edit field read as a decimal number when closed by OK
    int x = 0;
    int y = 0;
    bool relative = false;
    std::vector<ListEntry> list;
    int listChoice = 0;  // item data of the selected entry when closed by OK with one selected
    std::string okCaption = "OK";
    std::string cancelCaption = "Cancel";
    int countDown = 0;  // seconds left in the lift-off test
};

struct DialogParts {
    bool editField = false;
    bool numberFields = false;  // X and Y
    bool relativeChoice = false;
    bool list = false;
    bool listDropDown = false;  // only for more than one entry
    bool liftValue = false;
    bool testButton = false;
    bool stepAreas = false;  // step the lift-off value down and up
    bool instructions = false;
    bool message = false;
};

// Modes 3, 7 and 10 hide the edit field; the test button and the step areas are hidden while
// the test runs.
DialogParts visibleParts(const TextDialogFields& fields);

// The system's own button texts (the toolkit's translations); missing ones keep the captions
// the caller set.
struct SystemButtonTexts {
    std::optional<std::string> ok;
    std::optional<std::string> cancel;
    std::optional<std::string> yes;
    std::optional<std::string> no;
};

// Removes the accelerator suffixes "(&Y)" and "(&N)" ("はい(&Y)" -> "はい").
std::string withoutAcceleratorSuffix(std::string_view text);

// The first `limit` characters (UTF-8 code points) of the text; all of it for a limit of 0.
std::string limitCharacters(std::string_view text, int limit);

}  // namespace tq58n::ui
