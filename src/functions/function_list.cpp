/*
 * Builds the list of functions a button can be given and holds the rules on which of them a button
 * may take. The fixed mouse and DPI items use the same parameter encodings DescribeAssignment
 * decodes, followed by one multimedia item per consumer key. Wheel buttons hide some types and
 * take only single-shot macros. The remaining functions scan assignments for a lone left click,
 * for profiles using a macro entry, and for a button's default as the mouse reports it.
 */
#include "functions/function_list.h"

#include <algorithm>

#include "device/command_set.h"

namespace tq58n::functions {
namespace {

// Icons of the consumer items by their position in the consumer-key table.
constexpr std::array<int, 14> kConsumerIcons{296, 286, 285, 288, 289, 294, 295,
                                             291, 292, 291, 290, 293, 291, 287};
// Pause and stop get no item. Their icon slots are passed over as well, since icons follow the
// table position.
constexpr int kConsumerPause = 0xB1;
constexpr int kConsumerStop = 0xB7;

}  // namespace

std::vector<_FITEM_> BuildFunctionList(const texts::TextTables& texts) {
    const auto& mouse = texts.mouseStr;
    const auto& types = texts.typeStr;
    // The wheel items put 1 and 255 in p2, read as +1 and -1. The tilts are built-in macros 0 and
    // 10, marked by p3 255.
    std::vector<_FITEM_> list{
        {156, type::kMouse, mouse_bit::kLeft, 0, 0, mouse[0], kPageMouse},
        {158, type::kMouse, mouse_bit::kRight, 0, 0, mouse[1], kPageMouse},
        {157, type::kMouse, mouse_bit::kMiddle, 0, 0, mouse[2], kPageMouse},
        {154, type::kMouse, mouse_bit::kForward, 0, 0, mouse[4], kPageMouse},
        {155, type::kMouse, mouse_bit::kBackward, 0, 0, mouse[3], kPageMouse},
        {160, type::kMouse, 0, 1, 0, mouse[7], kPageMouse},
        {159, type::kMouse, 0, 255, 0, mouse[8], kPageMouse},
        {161, type::kMacroFirekey, kBuiltInTiltLeft, 0, kBuiltInMarker, mouse[5], kPageMouse},
        {162, type::kMacroFirekey, kBuiltInTiltRight, 0, kBuiltInMarker, mouse[6], kPageMouse},
        {197, type::kNoFunction, 0, 0, 0, types[type::kNoFunction], kPageAdvanced},
        {182, type::kHidKey2, 1, 0, 0, texts.launchStr, kPageAdvanced},
        {297, type::kAdjustDpi, 0, 0, 0, types[type::kAdjustDpi], kPageMouse},
        {173, type::kDpiFirekey, 255, 0, 0, types[31], kPageMouse},
        {174, type::kDpiFirekey, 0, 255, 0, types[30], kPageMouse},
        {164, type::kDpiFirekey, 8, 8, 0, types[type::kDpiFirekey], kPageMouse},
        {283, type::kDpiUp, 0, 0, 0, types[type::kDpiUp], kPageMouse},
        {282, type::kDpiDown, 0, 0, 0, types[type::kDpiDown], kPageMouse},
        {281, type::kDpiLoop, 0, 0, 0, types[type::kDpiLoop], kPageMouse},
        {284, type::kProfileSwitch, 0, 0, 0, types[type::kProfileSwitch], kPageMouse},
    };
    // Bounded by both tables, so there are at most 14 consumer items; kTableEnd stops the loop
    // earlier.
    for (std::size_t i = 0; i < texts.consumerKeys.size() && i < kConsumerIcons.size(); ++i) {
        const auto& key = texts.consumerKeys[i];
        if (key.usage == texts::ConsumerKey::kTableEnd) break;
        if (key.usage == kConsumerPause || key.usage == kConsumerStop) continue;
        // The usage is split into p1 as the low byte and p2 as the high byte.
        list.push_back({kConsumerIcons[i], type::kMultimedia, key.usage & 0xFF, key.usage >> 8, 0,
                        key.name, kPageAdvanced});
    }
    return list;
}

bool hiddenOnButton(int functionType, int button) {
    if (!isWheelButton(button)) return false;
    return functionType == type::kDpiFirekey || functionType == type::kAdjustLift ||
           functionType == type::kAdjustDpi || functionType == type::kHidKey1 ||
           functionType == type::kProfileSwitch;
}

bool macroModeAllowedOnButton(std::uint8_t macroType, int button) {
    return !isWheelButton(button) || macroType == type::kMacroOnce;
}

// Loop and firekey macros become single-shot on a wheel button; everything else passes unchanged.
ButtonAssignment restrictForButton(int button, ButtonAssignment assignment) {
    if (isWheelButton(button) &&
        (assignment.type == type::kMacroLoop || assignment.type == type::kMacroFirekey)) {
        assignment.type = type::kMacroOnce;
    }
    return assignment;
}

int SoleLeftClickButton(std::span<const ButtonAssignment, kButtonCount> buttons) {
    int found = -1;
    int count = 0;
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = buttons[static_cast<std::size_t>(b)];
        // Button 0 left at its default counts as a left click, and so does any mouse assignment
        // whose p1 is the left bit alone.
        const bool leftClick = (b == 0 && a.type == type::kDefault) ||
                               (a.type == type::kMouse && a.p1 == mouse_bit::kLeft);
        if (leftClick) {
            found = b;
            ++count;
        }
    }
    // Zero or several left clicks give -1, for example button 0 at its default plus another
    // mouse-left button.
    return count == 1 ? found : -1;
}

std::uint32_t MacroUsageMask(std::span<const ProfileButtons> profiles, int profileCount,
                             int entryAddress) {
    std::uint32_t mask = 0;
    // Scans no more profiles than the span holds; a negative count scans nothing.
    const auto scanned =
        std::min<std::size_t>(profiles.size(), static_cast<std::size_t>(std::max(profileCount, 0)));
    for (std::size_t p = 0; p < scanned; ++p) {
        for (const ButtonAssignment& a : profiles[p]) {
            // p3 0 leaves out built-ins, which carry 255. The entry address is p1 + 256 × p2, and
            // a match in profile p sets bit p.
            if (isMacroType(a.type) && a.p3 == 0 && a.p1 + 256 * a.p2 == entryAddress) {
                mask |= 1U << p;
            }
        }
    }
    return mask;
}

ButtonAssignment ResolveDefault(device::CommandSet& commands, int button) {
    // A lost answer reads as zeros, as the mouse's protocol has it.
    const auto answer = commands.readButtonDefault(button).value;
    return {answer.type, answer.p1, answer.p2, answer.p3};
}

}  // namespace tq58n::functions
