/*
 * Fills every TextTables with its built-in texts. The constructor sets each numbered family
 * through fill, which writes only the listed indexes, and sets the single texts directly.
 * LoadLanguage later overwrites entries of a constructed table from one language.ini section. It
 * also constructs a separate TextTables whose lift-adjust texts serve as fallbacks for absent
 * keys. defaultProfileName composes a profile's display name from the profile text, translated or
 * not.
 */
#include "texts/text_tables.h"

#include <cstddef>

namespace tq58n::texts {
namespace {

// Writes only the listed indexes, which must be below N; entries that are not listed keep what
// they held before.
template <std::size_t N>
void fill(std::array<std::string, N>& family,
          std::initializer_list<std::pair<int, const char*>> texts) {
    for (const auto& [index, text] : texts) family[static_cast<std::size_t>(index)] = text;
}

}  // namespace

TextTables::TextTables() {
    // Indexes 27 to 29 are not listed and stay as they were. Indexes 24 and 25 carry the same
    // text.
    fill(typeStr, {{0, "Default"},        {1, "No function"},    {2, "HID Key1"},
                   {3, "HID Key2"},       {4, "Mouse "},         {5, "Keyboard "},
                   {6, "Mutimedia"},      {7, "保留"},           {8, "Macro "},
                   {9, "Macro(R) "},      {10, "Macro(F) "},     {11, "保留"},
                   {12, "DPI+"},          {13, "DPI-"},          {14, "DPI loop"},
                   {15, "DPI firekey"},   {16, "DPI hotkey"},    {17, "Profile switch"},
                   {18, "Adjust lift"},   {19, "LED on/off"},    {20, "Angle snapping ON/OFF"},
                   {21, "Adjust DPI"},    {22, "Adjust Button"}, {23, "Profile/DPI switch"},
                   {24, "Scroll hotkey"}, {25, "Scroll hotkey"}, {26, "Alternate"},
                   {30, "Lock X-axis"},   {31, "Lock Y-axis"}});
    fill(btOrderStr, {{0, "Left click"},
                      {1, "Right click"},
                      {2, "Wheel click"},
                      {3, "Side1"},
                      {4, "Side2"},
                      {5, "G1"},
                      {6, "G2"},
                      {7, "G3"},
                      {8, "Tilt left"},
                      {9, "Tilt right"},
                      {10, "Scroll up"},
                      {11, "Scroll down"}});
    // The \r\n pairs are real line breaks here. In language.ini the same breaks are written as
    // backslash-r backslash-n and converted on load.
    fill(upgradeStr,
         {{0,
           "New firmware available, need to upgrade now.\r\nCAUTION!! Don't plugin more than "
           "one mouse."},
          {1, "New firmware available, need to upgrade now.\r\nPress OK to upgrade."},
          {2, "Upgrading... Please wait and don't remove the mouse."},
          {3, "Upgrade finish."},
          {4, "Upgrade Firmware"},
          {5,
           ",Need to upgrade firmware for feature function. Please select the mouse again to "
           "upgrade."}});
    fill(
        capInputStr,
        {{0, "Enter name"}, {1, "Enter profile name"}, {2, "Enter macro name"}, {3, "Edit macro"}});
    // Several entries carry %s or %d markers for values supplied where the text is used.
    fill(macroStr, {{0, "Execute one time"},
                    {1, "Loop mode"},
                    {2, "Firekey mode"},
                    {3, "Press & hold Keyboard  %s"},
                    {4, "Release Keyboard  %s"},
                    {5, "Wait %d ms"},
                    {6, "Jump to address %d"},
                    {7, "Set ACC=ACC-1, if ACC!=0 then jump to address %d"},
                    {8, "Set ACC=%d"},
                    {9, "Release Consumer-key"},
                    {10, "Press & hold Consumer-key  %s"},
                    {11, "Mouse Movement (%d , %d)"},
                    {12, "Wheel Scrolling  %d count(unit)"},
                    {13, "Press & hold mouse button %s"},
                    {14, "Release mouse button %s"},
                    {15, "System command"},
                    {16, "Mouse Move to (%d , %d)"}});
    fill(macroBtStr, {{0, "Left"}, {1, "Right"}, {2, "Middle"}, {3, "B4"}, {4, "B5"}});
    fill(mouseStr, {{0, "Left click"},
                    {1, "Right click"},
                    {2, "Wheel click"},
                    {3, "Backward"},
                    {4, "Forward"},
                    {5, "Tilt left"},
                    {6, "Tilt right"},
                    {7, "Scroll up"},
                    {8, "Scroll down"}});
    // Indexes 27 and 35 hold the same text, and index 30 is a %d pattern.
    fill(buttonStr, {{0, "Button settings"},
                     {1, "DPI settings"},
                     {2, "Other"},
                     {3, "Reset"},
                     {4, "Backup"},
                     {5, "Restore"},
                     {6, "Select"},
                     {7, "OK"},
                     {8, "Cancel"},
                     {9, "Default"},
                     {10, "Set"},
                     {11, "Hide"},
                     {12, "Import"},
                     {13, "Export"},
                     {14, "Name"},
                     {15, "One time mode"},
                     {16, "Loop mode"},
                     {17, "Firekey mode"},
                     {18, "Record"},
                     {19, "Stop"},
                     {20, "Clear"},
                     {21, "Record intervals"},
                     {22, "X-Y independent"},
                     {23, "Angle snapping"},
                     {24, "Report rate"},
                     {25, "Delete"},
                     {26, "Enable DPI / profile OSD"},
                     {27, "Load"},
                     {28, "Record click positions"},
                     {29, "Record cursor track"},
                     {30, "%dms"},
                     {31, "Press && hold to get position"},
                     {32, "Function list"},
                     {33, "Macro edit"},
                     {34, "Disable mouse acceleration (OS)"},
                     {35, "Load"},
                     {36, "Save"},
                     {37, "New"},
                     {38, "Macro type"},
                     {39, "New folder"}});
    // Only seven indexes are set, each the index of the buttonStr text it goes with; for example
    // 36 is Save and its tip is Save macro. Every other tip stays as it was.
    fill(buttonTipStr, {{14, "Click here to enter name"},
                        {24, "Hz"},
                        {25, "Delete macro"},
                        {35, "Load macro"},
                        {36, "Save macro"},
                        {37, "New macro"},
                        {39, "New folder"}});
    // Indexes 6 and 7 are not listed and stay as they were.
    fill(msgStr,
         {{0, "Function list"},
          {1, "Macro list"},
          {2, "Save to macro list"},
          {3, "Insert keyboard / mouse or scroll instruction"},
          {4, "Insert mouse move"},
          {5, "Insert delay instruction"},
          {8, "Quick Drop Function: Drag and Drop to Button Setting for quick configuration."},
          {9, "free memory: %d bytes"},
          {10, "No device !!"},
          {11, "All setting will be reset !!  continue?"},
          {12, "Current setting will be overwritten !! continue?"},
          {13, "Add \"%s\" to favorite..."},
          {14, "Relative"},
          {15, "Absolute"},
          {16, "Press %s to start recording."},
          {17, "Press %s to stop recording."},
          {18, "Record mouse movement:"},
          {19, "Lack of space !!"},
          {20, "invalid format !!"},
          {21, "Recording..."},
          {22, "Save changes in macro '%s' ?"},
          {23, "Click to change name"},
          {24, "Macro name"},
          {25, "Delete macro '%s' ?"},
          {26, "Folder name"},
          {27, "Delete folder '%s' ?"},
          {28, "Root"},
          {29, "Function lbrary"},
          {30, "Overwrite macro '%s' ?"},
          {31, "Macro list (PC)"},
          {32, "Mouse button"},
          {33, "Mouse memory"},
          {34, "Empty"},
          {35, "Click to change function"},
          {36, "Button list"},
          {37, "Mouse manager"},
          {38, "Lift adjust"},
          {39, "DPI firekey [X:%d , Y:%d]"}});
    fill(classStr,
         {{0, "Mouse"}, {1, "Keyboard"}, {2, "Advanced"}, {3, "Macro"}, {4, "User Macro"}});
    fill(menuStr, {{0, "Settings"}, {1, "Quit"}});
    // Each entry pairs a usage code with its name. The last entry, kTableEnd with an empty name,
    // marks the end, and LoadLanguage translates only the entries before it, as consumer_key_str0
    // upward.
    consumerKeys = {{0x223, "Web Browser"},  {0x194, "My Computer"}, {0x192, "Calculator"},
                    {0x183, "Media Player"}, {0xE2, "Mute"},         {0xEA, "Volume -"},
                    {0xE9, "Volume +"},      {0xCD, "Play/Pause"},   {0xB0, "Play"},
                    {0xB1, "Pause"},         {0xB5, "Next Track"},   {0xB6, "Previous Track"},
                    {0xB7, "Stop"},          {0xB3, "Fast Forward"}, {ConsumerKey::kTableEnd, ""}};

    adjustDpiStr = "Scroll to change DPI";
    // Same text as the fallback that LoadLanguage assigns when record_key_tip_str is absent.
    recordKeyTipStr = "Waitting for keyboard or mouse event.";
    // Ten entries are given, the last two empty. LoadLanguage reads them from a fresh TextTables
    // as the fallbacks for absent adjust_lift_str keys.
    adjustLiftStr = {
        "Lift adjust",
        "Auto",
        "Manual",
        "Test",
        "Auto adjust",
        "マウスを浮かせることなく、マウスパッド上をくまなく動かしてください。",
        "Manual adjust",
        "5秒以内にOKボタンを押してください。押されなかった場合、自動的にキャンセルされます。",
        "",
        ""};
    // This text and the two record_move texts below match the fallbacks LoadLanguage assigns, so
    // an absent key leaves them as they are.
    recordOptionStr = "Record Option";
    macroEditBtStr = "Macro Editor";
    recordMoveStr1 = "50ms";
    recordMoveStr2 = "200ms";
    // These three, like macroEditBtStr above, are replaced only by non-empty values, so an empty
    // key in language.ini keeps the built-in text.
    hotkeyStr = "Hotkey";
    hotkeyTipStr = "Change recording hotkey";
    hotkeyModifyStr = "Press keyboard to change";
    endStr = "-- End --";
    macroEditorCapStr = "Macro Editor";
    // profileStr is also the stem of every default profile name.
    profileStr = "Profile";
    launchStr = "Launch setting";
    versionStr = "Software version";
    firmwareStr = "Firmware version";
    // The %s is filled by the caller. This text, focusUnavailableStr and bootLoaderStr are
    // replaced only by non-empty values.
    focusSourceStr = "Per-application profiles: %s";
    focusUnavailableStr = "unavailable";
    bootLoaderStr =
        "The mouse is in its boot loader: a firmware upgrade did not finish, so the mouse cannot "
        "be used. Finish the upgrade now?";
}

std::string defaultProfileName(const TextTables& texts, int profile) {
    // profile counts from 0 but names count from 1. Profile 0 with the built-in text gives
    // "Profile 1", joined by a single space.
    return texts.profileStr + " " + std::to_string(profile + 1);
}

}  // namespace tq58n::texts
