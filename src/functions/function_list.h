#pragma once
// The functions the button settings dialog offers, and the rules that limit what a button may
// carry.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "functions/button_assignment.h"
#include "functions/button_names.h"
#include "texts/text_tables.h"

namespace tq58n::device {
class CommandSet;
}

namespace tq58n::functions {

// One item of the function list.
struct _FITEM_ {
    int image = 0;  // icon resource number of the skin
    int type = 0;
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    std::string name;
    int page = 0;  // 0 mouse functions, 2 advanced functions
    int visible = 1;
    std::array<float, 4> rectangle{};  // x, y, width, height, set by the dialog's layout

    ButtonAssignment assignment() const {
        return {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(p1),
                static_cast<std::uint8_t>(p2), static_cast<std::uint8_t>(p3)};
    }
};

inline constexpr int kPageMouse = 0;
inline constexpr int kPageAdvanced = 2;

std::vector<_FITEM_> BuildFunctionList(const texts::TextTables& texts);

// The wheel buttons hide DPI firekey, adjust lift, adjust DPI, HID Key1 and profile switch.
bool hiddenOnButton(int type, int button);
// Only the one-time macro mode is offered on the wheel buttons.
bool macroModeAllowedOnButton(std::uint8_t macroType, int button);
// The wheel buttons store loop and firekey macros as one-time macros.
ButtonAssignment restrictForButton(int button, ButtonAssignment assignment);

using ProfileButtons = std::array<ButtonAssignment, kButtonCount>;

// The one button of a profile that gives a left click, or -1 when none or several do. That
// button cannot be reassigned, so the last left click is never taken away.
int SoleLeftClickButton(std::span<const ButtonAssignment, kButtonCount> buttons);

// Bit n set when a button of profile n runs the macro whose entry address is given.
std::uint32_t MacroUsageMask(std::span<const ProfileButtons> profiles, int profileCount,
                             int entryAddress);

// The button's factory assignment as the mouse reports it (a type above 26 reads as 1).
ButtonAssignment ResolveDefault(device::CommandSet& commands, int button);

}  // namespace tq58n::functions
