#pragma once
// The decoded copy of the mouse's configuration that the windows show and edit, plus the
// per-profile settings that live on the PC.

#include <array>
#include <cstdint>
#include <string>

#include "config/config_layout.h"
#include "config/conversions.h"
#include "config/macro_slots.h"
#include "functions/button_assignment.h"
#include "functions/button_names.h"

namespace tq58n::config {

struct DpiLevel {
    int x = 0;  // resolution steps of 50 DPI
    int y = 0;
    friend bool operator==(const DpiLevel&, const DpiLevel&) = default;
};

struct ButtonSlot {
    functions::ButtonAssignment assignment;  // never type 0 once loaded: defaults are resolved
    std::string text;                        // the assignment's description
};

// Which application selects the profile when it comes to the foreground; kept on the PC.
struct ProfileApplication {
    std::string name;
    std::string path;
    bool enabled = false;
};

struct Profile {
    Colour colour;
    std::string name;  // the record's name, or "Profile N" when it has none
    bool disabled = false;
    std::array<ButtonSlot, functions::kButtonCount> buttons;
    ProfileApplication application;
};

// The assignments of a profile's sixteen buttons, without their texts.
inline std::array<functions::ButtonAssignment, functions::kButtonCount> assignmentsOf(
    const Profile& profile) {
    std::array<functions::ButtonAssignment, functions::kButtonCount> assignments;
    for (std::size_t b = 0; b < assignments.size(); ++b) {
        assignments[b] = profile.buttons[b].assignment;
    }
    return assignments;
}

struct ConfigurationModel {
    // Whether the last load had an answer to every request: false before the first load and
    // after one that lost exchanges (the values it could not read are zeros then).
    bool loadComplete = false;
    // What the load learned about the mouse.
    std::uint32_t memoryTop = layout::kDefaultMemoryTop;
    int profileCount = 0;   // 0-5
    int dpiLevelCount = 0;  // 0-4
    int currentProfile = -1;
    int currentDpiLevel = -1;
    int dpiLevelMask = 0;

    std::array<DpiLevel, layout::kDpiLevelCount> dpi{{{20, 20}, {40, 40}, {60, 60}, {80, 80}}};
    std::uint16_t liftCalibration = 0x2000;
    bool angleSnapping = false;
    int liftOffDistance = 0;
    int reportInterval = 1;

    std::array<Profile, layout::kProfileCount> profiles;
    std::array<std::string, functions::kButtonCount> defaultTexts;
    // Each button's factory assignment as the load resolved it: what "Default" stands for.
    std::array<functions::ButtonAssignment, functions::kButtonCount> defaultAssignments{};
    int soleLeftClickButton = -1;
    MacroSlotTable macroSlots;

    // A choice of the user, not stored in the mouse: when off, X and Y of a level move together.
    bool xyIndependent = false;

    int reportRate() const { return reportRateHz(reportInterval); }
    const Profile* current() const {
        return currentProfile >= 0 && currentProfile < layout::kProfileCount
                   ? &profiles[static_cast<std::size_t>(currentProfile)]
                   : nullptr;
    }
    int freeMemory() const { return FreeMemory(macroSlots, memoryTop); }
};

}  // namespace tq58n::config
