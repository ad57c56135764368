/*
 * Encodes, decodes, describes and builds macro steps. stepLength is the single source of step
 * lengths: DecodeStep sizes an item from it, parseStepsWithEnd walks the bytes with it, and every
 * builder goes through makeStep and DecodeStep, so a built step gets its length and zeroed tail
 * from the same table. DescribeStep turns the code byte and operands into text from the macroStr
 * table. MacroType, nextMacroType and MacroByteSize cover the macro's mode and its size in the
 * mouse.
 */
#include "macro/macro_step.h"

#include <algorithm>

#include "functions/key_vocabulary.h"
#include "macro/text_format.h"

namespace tq58n::macro {
namespace {

// Indices of the step texts.
namespace text {
constexpr std::size_t kModeOnce = 0;
constexpr std::size_t kKeyDown = 3;
constexpr std::size_t kKeyUp = 4;
constexpr std::size_t kWait = 5;
constexpr std::size_t kJump = 6;
constexpr std::size_t kAccLoop = 7;
constexpr std::size_t kAccSet = 8;
constexpr std::size_t kConsumerRelease = 9;
constexpr std::size_t kConsumerPress = 10;
constexpr std::size_t kMove = 11;
constexpr std::size_t kWheel = 12;
constexpr std::size_t kButtonsDown = 13;
constexpr std::size_t kButtonsUp = 14;
constexpr std::size_t kSystem = 15;
constexpr std::size_t kMoveTo = 16;
}  // namespace text

// The low five bits of button codes hold a mask, and of wheel codes a count.
constexpr std::uint8_t kMaskBits = 0x1F;

// Little-endian: bytes 0x2C 0x01 give 300. `at + 1` must stay below 5.
int u16(const MacroItem& item, std::size_t at) {
    return item.code[at] | (item.code[at + 1] << 8);
}
// Reinterprets the same two bytes as signed, so 0xFE 0xFF gives -2.
int i16(const MacroItem& item, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(item, at)));
}
// Together with high(), this yields the two's-complement bytes, so -2 becomes 0xFE and 0xFF.
std::uint8_t low(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(int value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The names of the set bits, in the order Left, Right, Middle, B4 (0x10), B5 (0x08), each with
// one blank before and after.
std::string buttonList(const texts::TextTables& texts, std::uint8_t mask) {
    // Position i selects macroBtStr[i], so the fourth name goes with mask bit 0x10.
    static constexpr std::array<std::uint8_t, 5> kOrder{step_button::kLeft, step_button::kRight,
                                                        step_button::kMiddle, step_button::kFifth,
                                                        step_button::kFourth};
    std::string list;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        if (mask & kOrder[i]) list += " " + texts.macroBtStr[i] + " ";
    }
    return list;
}

std::string number(int value) {
    return std::to_string(value);
}

}  // namespace

// Codes 0x81 and 0x82 have no name but take two bytes. MoveToSigned (0xC0) is handled by the
// switch before the system range begins at 0xC1. Every code not listed gets 0, which DecodeStep
// reports as Unknown.
std::uint32_t stepLength(std::uint8_t c) {
    switch (c) {
        case code::kEnd:
        case code::kEndAlternative:
        case code::kModeOnce:
        case code::kModeLoop:
        case code::kModeFirekey:
            return 1;
        case code::kJump:
        case code::kAccLoop:
        case code::kAccSet:
        case code::kConsumerKey:
        case code::kWaitLong:
            return 3;
        case code::kMove:
        case code::kMoveTo:
        case code::kMoveToSigned:
            return 5;
        case 0x81:
        case 0x82:
        case code::kKeyDown:
        case code::kKeyUp:
        case code::kWaitShort:
            return 2;
        default:
            break;
    }
    if (c >= code::kButtonsDown && c <= 0x7F) return 1;  // buttons down, up and wheel
    if (c >= code::kSystemFirst && c <= code::kSystemLast) return 1;
    return 0;
}

StepClass DecodeStep(std::span<const std::uint8_t> bytes, MacroItem& item) {
    item.code.fill(0);
    // Copies at most five bytes; bytes that are absent stay 0.
    std::copy_n(bytes.begin(), std::min(bytes.size(), item.code.size()), item.code.begin());
    item.length = bytes.empty() ? 0 : stepLength(item.code[0]);
    // Zeroes everything past the length but keeps the code byte even when the length is 0. For
    // example, {0x83, 0x04, 0x99} becomes length 2 with code {0x83, 0x04, 0, 0, 0}.
    std::fill(item.code.begin() + std::max<std::uint32_t>(item.length, 1), item.code.end(), 0);
    if (item.length == 0) return StepClass::Unknown;
    const std::uint8_t c = item.code[0];
    if (c == code::kModeOnce || c == code::kModeLoop || c == code::kModeFirekey) {
        return StepClass::Mode;
    }
    return StepClass::Ordinary;
}

std::string DescribeStep(const texts::TextTables& texts, const MacroItem& item) {
    const std::uint8_t c = item.code[0];
    const auto& t = texts.macroStr;
    const auto fill = [&](std::size_t entry, std::vector<std::string> values) {
        return formatText(t[entry], values);
    };
    switch (c) {
        case code::kEnd:
        case code::kEndAlternative:
            return "Stop";
        case code::kModeOnce:
        case code::kModeLoop:
        case code::kModeFirekey:
            // Relies on step texts 0, 1 and 2 being once, loop and firekey, in the same order as
            // codes 0x04 to 0x06.
            return t[text::kModeOnce + (c - code::kModeOnce)];
        case code::kJump:
            return fill(text::kJump, {number(u16(item, 1))});
        case code::kAccLoop:
            return fill(text::kAccLoop, {number(u16(item, 1))});
        case code::kAccSet:
            return fill(text::kAccSet, {number(u16(item, 1))});
        case code::kMove:
            return fill(text::kMove, {number(i16(item, 1)), number(i16(item, 3))});
        case code::kKeyDown:
            return fill(text::kKeyDown, {functions::KeyName(item.code[1])});
        case code::kKeyUp:
            return fill(text::kKeyUp, {functions::KeyName(item.code[1])});
        case code::kConsumerKey: {
            const int usage = u16(item, 1);
            // A consumer usage of 0 stands for releasing the consumer key.
            if (usage == 0) return t[text::kConsumerRelease];
            return fill(text::kConsumerPress, {std::string(functions::macroConsumerName(usage))});
        }
        case code::kWaitShort:
            return fill(text::kWait, {number(item.code[1])});
        case code::kWaitLong:
            return formatText("%d ms", {number(u16(item, 1))});
        case code::kMoveTo:
            return fill(text::kMoveTo, {number(u16(item, 1)), number(u16(item, 3))});
        case code::kMoveToSigned:
            // The signed form shares its text with MoveTo; only its operands are read as int16.
            return fill(text::kMoveTo, {number(i16(item, 1)), number(i16(item, 3))});
        default:
            break;
    }
    if (c >= code::kButtonsDown && c < code::kButtonsUp) {
        return fill(text::kButtonsDown, {buttonList(texts, c & kMaskBits)});
    }
    if (c >= code::kButtonsUp && c < code::kWheel) {
        return fill(text::kButtonsUp, {buttonList(texts, c & kMaskBits)});
    }
    if (c >= code::kWheel && c <= 0x7F) {
        const int count = c & kMaskBits;
        // The count is a five-bit two's-complement value: 0x7F gives 31 and so -1, while 0x6F
        // gives 15.
        return fill(text::kWheel, {number(count < 16 ? count : count - 32)});
    }
    if (c >= code::kSystemFirst && c <= code::kSystemLast) return t[text::kSystem];
    return "Unknown";
}

// No End byte is appended; the caller adds it. A step with length 0 contributes nothing.
std::vector<std::uint8_t> encodeSteps(std::span<const MacroItem> steps) {
    std::vector<std::uint8_t> bytes;
    for (const auto& step : steps) {
        const auto length = std::min<std::size_t>(step.length, step.code.size());
        bytes.insert(bytes.end(), step.code.begin(), step.code.begin() + length);
    }
    return bytes;
}

ParsedSteps parseStepsWithEnd(std::span<const std::uint8_t> bytes) {
    ParsedSteps parsed;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // Only 0x00 ends the scan; 0x01 is read as an ordinary one-byte step.
        if (bytes[offset] == code::kEnd) {
            parsed.end = StepsEnd::EndCode;
            break;
        }
        MacroItem item;
        // An unknown code has no length to step over: the rest cannot be read as steps.
        if (DecodeStep(bytes.subspan(offset), item) == StepClass::Unknown) {
            parsed.end = StepsEnd::UnknownCode;
            break;
        }
        // A step whose operands the bytes do not hold is not a step of this macro.
        if (offset + item.length > bytes.size()) {
            parsed.end = StepsEnd::CutOff;
            break;
        }
        parsed.steps.push_back(item);
        offset += item.length;
    }
    // For bytes {0x83, 0x04, 0x00, 0x20}, this gives one step, EndCode and 2 unread bytes.
    parsed.unread = bytes.size() - offset;
    return parsed;
}

MacroSteps parseSteps(std::span<const std::uint8_t> bytes) {
    return parseStepsWithEnd(bytes).steps;
}

MacroItem makeStep(std::span<const std::uint8_t> codeBytes) {
    MacroItem item;
    (void)DecodeStep(codeBytes, item);
    return item;
}

MacroItem keyStep(bool down, std::uint8_t usage) {
    const std::array<std::uint8_t, 2> bytes{down ? code::kKeyDown : code::kKeyUp, usage};
    return makeStep(bytes);
}

MacroItem buttonsStep(bool down, std::uint8_t mask) {
    const std::uint8_t base = down ? code::kButtonsDown : code::kButtonsUp;
    // Bits above the five-bit mask are dropped, so Left plus Right pressed gives 0x23.
    const std::array<std::uint8_t, 1> bytes{static_cast<std::uint8_t>(base | (mask & kMaskBits))};
    return makeStep(bytes);
}

MacroItem wheelStep(int count) {
    const std::array<std::uint8_t, 1> bytes{
        static_cast<std::uint8_t>(code::kWheel | (count & kMaskBits))};
    return makeStep(bytes);
}

MacroItem moveStep(int dx, int dy) {
    // Each value is cut to 16 bits.
    const std::array<std::uint8_t, 5> bytes{code::kMove, low(dx), high(dx), low(dy), high(dy)};
    return makeStep(bytes);
}

MacroItem moveToSignedStep(int x, int y) {
    const std::array<std::uint8_t, 5> bytes{code::kMoveToSigned, low(x), high(x), low(y), high(y)};
    return makeStep(bytes);
}

void normaliseWait(MacroItem& item, long long milliseconds) {
    const int value = static_cast<int>(std::clamp<long long>(milliseconds, 0, 0xFFFF));
    // Clears any old operands of a step rewritten in place, while stamp is left as it is. For
    // example, 300 ms becomes 0x89 0x2C 0x01 and 255 ms becomes 0x88 0xFF.
    item.code.fill(0);
    if (value < 256) {
        item.code[0] = code::kWaitShort;
        item.code[1] = low(value);
        item.length = 2;
    } else {
        item.code[0] = code::kWaitLong;
        item.code[1] = low(value);
        item.code[2] = high(value);
        item.length = 3;
    }
}

MacroItem waitStep(long long milliseconds) {
    MacroItem item;
    normaliseWait(item, milliseconds);
    return item;
}

std::uint32_t MacroType(std::uint32_t stored) {
    return stored >= kMacroOnce && stored <= kMacroFirekey ? stored : kMacroOnce;
}

std::uint32_t nextMacroType(std::uint32_t type) {
    // A stored value outside 8..10 first reads as once, so its next type is loop.
    return MacroType(type) == kMacroFirekey ? kMacroOnce : MacroType(type) + 1;
}

std::uint32_t MacroByteSize(std::span<const MacroItem> steps) {
    // Two key steps give 34 + 2 + 2 = 38 bytes.
    std::uint32_t size = kMacroOverhead;
    for (const auto& step : steps) size += step.length;
    return size;
}

}  // namespace tq58n::macro
