#pragma once
// Every text the product shows, by key family and index, starting out with the built-in English
// texts. The language loader replaces them once at start-up; after that the tables are only
// read, so one loaded instance is shared by const reference between all threads.
//
// Texts are UTF-8 (the language file on Linux is UTF-8).

#include <array>
#include <string>
#include <vector>

namespace tq58n::texts {

// One entry of the consumer-key table: a HID consumer-page usage and its (translatable) name.
// The table ends with an entry whose usage is kTableEnd.
struct ConsumerKey {
    static constexpr int kTableEnd = -1;
    int usage = kTableEnd;
    std::string name;
};

struct TextTables {
    TextTables();  // the built-in texts

    std::array<std::string, 40> typeStr;       // function type names; 30/31 the lock-axis texts
    std::array<std::string, 16> btOrderStr;    // button names by button-list position
    std::array<std::string, 6> upgradeStr;     // firmware upgrade
    std::array<std::string, 4> capInputStr;    // text dialog captions
    std::array<std::string, 17> macroStr;      // macro step descriptions
    std::array<std::string, 5> macroBtStr;     // mouse buttons inside macro steps
    std::array<std::string, 9> mouseStr;       // mouse functions
    std::array<std::string, 40> buttonStr;     // captions of buttons, boxes and labels
    std::array<std::string, 40> buttonTipStr;  // tool tips, paired with buttonStr
    std::array<std::string, 40> msgStr;        // messages, hints and headings
    std::array<std::string, 5> classStr;       // function classes of the button dialog
    std::array<std::string, 2> menuStr;        // tray menu
    std::vector<ConsumerKey> consumerKeys;     // media keys, ended by kTableEnd

    std::string adjustDpiStr;
    std::string recordKeyTipStr;
    std::array<std::string, 10> adjustLiftStr;
    std::string recordOptionStr;
    std::string macroEditBtStr;
    std::string recordMoveStr1;
    std::string recordMoveStr2;
    std::string hotkeyStr;
    std::string hotkeyTipStr;
    std::string hotkeyModifyStr;
    std::string endStr;
    std::string macroEditorCapStr;
    std::string profileStr;
    std::string launchStr;
    std::string versionStr;
    std::string firmwareStr;
    // The Other page's line on what tells the foreground program ("%s": X11, GNOME, KDE, Sway).
    std::string focusSourceStr;
    std::string focusUnavailableStr;
    // Asked when the only device found is the mouse's boot loader (an upgrade did not finish).
    std::string bootLoaderStr;
};

// Indices of msgStr the logic itself shows.
namespace msg {
inline constexpr int kNoDevice = 10;
inline constexpr int kResetQuestion = 11;
inline constexpr int kRestoreQuestion = 12;
inline constexpr int kInvalidFormat = 20;
}  // namespace msg

// Indices of buttonStr the logic uses as captions of its questions.
namespace caption {
inline constexpr int kReset = 3;
inline constexpr int kBackup = 4;
inline constexpr int kRestore = 5;
}  // namespace caption

// "Profile 3" for profile index 2: the profile text, a blank and the number counted from 1.
std::string defaultProfileName(const TextTables& texts, int profile);

}  // namespace tq58n::texts
