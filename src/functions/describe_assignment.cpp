/*
 * Turns an assignment into button text by switching on its type. Most types show their typeStr
 * name. Mouse, keyboard, multimedia, built-in macro, DPI firekey and scroll-hotkey assignments
 * decode their parameter bytes into names or resolutions. Codes above kLast give empty text.
 */
#include "functions/describe_assignment.h"

#include <cstdint>

#include "functions/key_vocabulary.h"

namespace tq58n::functions {
namespace {

// Names of the set mouse-button bits 0-4, run together without a separator.
std::string mouseButtonNames(const texts::TextTables& texts, std::uint8_t bits) {
    std::string names;
    for (std::size_t bit = 0; bit < 5; ++bit) {
        // Bit n adds mouseStr[n]; for example, bits 0x03 give the texts for bits 0 and 1 run
        // together.
        if ((bits & (1U << bit)) != 0) names += texts.mouseStr[bit];
    }
    return names;
}

// "%s [X:%d , Y:%d]" with the type name and both resolutions in DPI.
std::string formatFirekey(const std::string& typeName, int x, int y) {
    return typeName + " [X:" + std::to_string(x) + " , Y:" + std::to_string(y) + "]";
}

constexpr std::size_t kMouseScrollUp = 7;
constexpr std::size_t kMouseScrollDown = 8;
constexpr std::size_t kMouseTiltLeft = 5;
constexpr std::size_t kMouseTiltRight = 6;
constexpr std::size_t kLockXText = 30;
constexpr std::size_t kLockYText = 31;

}  // namespace

std::string DescribeAssignment(const texts::TextTables& texts, const ButtonAssignment& a) {
    if (a.type > type::kLast) return {};
    const std::string& typeName = texts.typeStr[a.type];
    const bool onlyP1Set = a.p1 == 1 && a.p2 == 0 && a.p3 == 0;

    switch (a.type) {
        case type::kHidKey1:
            return onlyP1Set ? "Virtual Touch (Windows 8)" : typeName;
        case type::kHidKey2:
            return onlyP1Set ? texts.launchStr : typeName;
        case type::kMouse: {
            std::string text = mouseButtonNames(texts, a.p1);
            // p2, read as a signed wheel step, replaces any button names: 1 to 127 shows scroll
            // up, and 128 to 255 (negative) shows scroll down.
            const auto wheel = static_cast<std::int8_t>(a.p2);
            if (wheel < 0) text = texts.mouseStr[kMouseScrollDown];
            if (wheel > 0) text = texts.mouseStr[kMouseScrollUp];
            return text;
        }
        case type::kKeyboard:
            return KeyComboText(a.p2, a.p1);
        case type::kMultimedia:
            return ConsumerName(texts, a.p1 + 256 * a.p2);
        case type::kMacroOnce:
        case type::kMacroLoop:
        case type::kMacroFirekey:
            if (a.p3 == kBuiltInMarker) {
                // Only built-ins 0 and 10 have their own texts; other built-ins show the type
                // name.
                const int builtIn = a.p1 + 256 * a.p2;
                if (builtIn == kBuiltInTiltLeft) return texts.mouseStr[kMouseTiltLeft];
                if (builtIn == kBuiltInTiltRight) return texts.mouseStr[kMouseTiltRight];
            }
            return typeName;
        case type::kDpiFirekey: {
            std::string text;
            // p1 0 with p2 255 shows the lock-X text, and the reverse shows lock-Y.
            if (a.p1 == 0 && a.p2 == 255) {
                text = texts.typeStr[kLockXText];
            } else if (a.p1 == 255 && a.p2 == 0) {
                text = texts.typeStr[kLockYText];
            } else {
                // Each step is 50 DPI, so 8 and 8 give "[X:400 , Y:400]".
                text = formatFirekey(typeName, a.p1 * 50, a.p2 * 50);
            }
            if (a.p3 != 0) text += " " + mouseButtonNames(texts, a.p3);
            return text;
        }
        case type::kScrollHotkeyKeys:
            // Both halves share p1 as their first argument.
            return KeyComboText(a.p2, a.p1) + " / " + KeyComboText(a.p3, a.p1);
        case type::kScrollHotkeyConsumer:
            // p3's low nibble is the high byte of the first usage and its high nibble that of the
            // second. For example, p3 0x21, p1 0xE9 and p2 0xEA give 0x1E9 and 0x2EA.
            return ConsumerName(texts, (a.p3 & 0x0F) * 256 + a.p1) + " / " +
                   ConsumerName(texts, ((a.p3 >> 4) & 0x0F) * 256 + a.p2);
        default:
            return typeName;
    }
}

}  // namespace tq58n::functions
