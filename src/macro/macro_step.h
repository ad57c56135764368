#pragma once
// Macro steps: one code byte that selects the kind, then 0 to 4 operand bytes (little-endian).
// The same encoding serves the editor, macro files, the mouse's macro memory and the button
// dialog; the program shows and carries steps, the mouse's firmware runs them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "texts/text_tables.h"

namespace tq58n::macro {

// Step codes and code ranges.
namespace code {
inline constexpr std::uint8_t kEnd = 0x00;
inline constexpr std::uint8_t kEndAlternative = 0x01;
inline constexpr std::uint8_t kModeOnce = 0x04;
inline constexpr std::uint8_t kModeLoop = 0x05;
inline constexpr std::uint8_t kModeFirekey = 0x06;
inline constexpr std::uint8_t kJump = 0x08;
inline constexpr std::uint8_t kAccLoop = 0x10;
inline constexpr std::uint8_t kAccSet = 0x18;
inline constexpr std::uint8_t kButtonsDown = 0x20;  // 0x20-0x3F, low 5 bits a button mask
inline constexpr std::uint8_t kButtonsUp = 0x40;    // 0x40-0x5F
inline constexpr std::uint8_t kWheel = 0x60;        // 0x60-0x7F, low 5 bits a signed count
inline constexpr std::uint8_t kMove = 0x80;
inline constexpr std::uint8_t kKeyDown = 0x83;
inline constexpr std::uint8_t kKeyUp = 0x84;
inline constexpr std::uint8_t kConsumerKey = 0x85;
inline constexpr std::uint8_t kWaitShort = 0x88;
inline constexpr std::uint8_t kWaitLong = 0x89;
inline constexpr std::uint8_t kMoveTo = 0xA0;
inline constexpr std::uint8_t kMoveToSigned = 0xC0;
inline constexpr std::uint8_t kSystemFirst = 0xC1;  // 0xC1-0xCF
inline constexpr std::uint8_t kSystemLast = 0xCF;
}  // namespace code

// Button mask bits of the press and release steps.
namespace step_button {
inline constexpr std::uint8_t kLeft = 0x01;
inline constexpr std::uint8_t kRight = 0x02;
inline constexpr std::uint8_t kMiddle = 0x04;
inline constexpr std::uint8_t kFourth = 0x08;  // named "B5" in step texts
inline constexpr std::uint8_t kFifth = 0x10;   // named "B4" in step texts
}  // namespace step_button

// _MACRO_ITEM_: one step as the step arrays hold it.
struct MacroItem {
    std::uint32_t length = 0;            // 1 to 5; 0 only for a code the table does not hold
    std::array<std::uint8_t, 5> code{};  // operand bytes beyond the length are 0
    std::uint32_t stamp = 0;             // tick of the last editor change; 0 when recorded or read
    friend bool operator==(const MacroItem&, const MacroItem&) = default;
};

using MacroSteps = std::vector<MacroItem>;

// What DecodeStep found.
enum class StepClass { Ordinary = 0, Mode = 2, Unknown = -1 };

// The encoded length of a step by its code; 0 for codes the table does not hold.
std::uint32_t stepLength(std::uint8_t code);

// Fills `item` from the code byte at the front of `bytes` and up to four bytes after it (missing
// bytes read as 0), sets the length from the table and zeroes operand bytes beyond it.
StepClass DecodeStep(std::span<const std::uint8_t> bytes, MacroItem& item);

// The display text of a step, from the (translatable) step texts.
std::string DescribeStep(const texts::TextTables& texts, const MacroItem& item);

// The steps' code bytes, each cut to its length, in order.
std::vector<std::uint8_t> encodeSteps(std::span<const MacroItem> steps);

// Why the steps of encoded bytes ended.
enum class StepsEnd {
    EndCode,      // a 0x00 code byte
    EndOfData,    // the last step ended with the bytes
    UnknownCode,  // a code the table does not hold: it has no length to step over
    CutOff,       // the last step's operands run past the end of the bytes
};

struct ParsedSteps {
    MacroSteps steps;
    StepsEnd end = StepsEnd::EndOfData;
    std::size_t unread = 0;  // bytes left after the last whole step (the End byte included)
};

// Steps from encoded bytes: ends at a 0x00 code byte, at the end of the bytes, at a code the
// table does not hold or at a step cut off by the end; what was left unread is dropped.
ParsedSteps parseStepsWithEnd(std::span<const std::uint8_t> bytes);
MacroSteps parseSteps(std::span<const std::uint8_t> bytes);

// Step builders, as the recorder and the editor make them.
MacroItem makeStep(std::span<const std::uint8_t> codeBytes);
MacroItem keyStep(bool down, std::uint8_t usage);
MacroItem buttonsStep(bool down, std::uint8_t mask);
MacroItem wheelStep(int count);  // count masked to 5 bits
MacroItem moveStep(int dx, int dy);
MacroItem moveToSignedStep(int x, int y);
// A wait of `milliseconds`, clamped to 0..65535: WaitShort below 256, WaitLong otherwise.
MacroItem waitStep(long long milliseconds);
// Rewrites a wait step in place to the kind its (clamped) value needs.
void normaliseWait(MacroItem& item, long long milliseconds);

// MacroType: 8 once, 9 loop, 10 firekey; any other stored value reads as 8.
inline constexpr std::uint32_t kMacroOnce = 8;
inline constexpr std::uint32_t kMacroLoop = 9;
inline constexpr std::uint32_t kMacroFirekey = 10;
std::uint32_t MacroType(std::uint32_t stored);
// The editor's mode button: 8, 9, 10, 8.
std::uint32_t nextMacroType(std::uint32_t type);

// Header (33 bytes) and End byte plus the steps: the space the macro takes in the mouse.
inline constexpr std::uint32_t kMacroOverhead = 34;
std::uint32_t MacroByteSize(std::span<const MacroItem> steps);

}  // namespace tq58n::macro
