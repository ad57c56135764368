#pragma once
// The program's built-in table from PC keyboard scan codes (Windows set-1 numbering, extended keys
// as 0xE000 + code) to HID keyboard usages. Key capture, macro recording and the on-screen
// keyboard all report keys by scan code and need the usage the mouse understands.

#include <array>
#include <string_view>

namespace tq58n::functions {

// Scan code of each HID keyboard usage 0 to 255; 0 means the usage has none.
using ScanCodeTable = std::array<int, 256>;

// Reads the table's text: UTF-16 with an optional byte-order mark, one "usage scancode" pair per
// line, both decimal. Lines without a blank are skipped, a usage outside 0 to 255 counts as 0 and
// numbers that do not parse read as 0.
ScanCodeTable parseScanCodeTable(std::u16string_view text);

// The table carried inside the program, parsed on first use and then shared read-only.
const ScanCodeTable& scanCodeTable();

// The lowest usage 0 to 254 whose scan code is non-zero and equal to `scanCode`, else 0.
int usageFromScanCode(const ScanCodeTable& table, int scanCode);

// usageFromScanCode over the program's own table.
int UsageFromScanCode(int scanCode);

}  // namespace tq58n::functions
