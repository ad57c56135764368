/*
 * The scan-code table maps each usage from 0 to 255 to a scan code. UsageFromScanCode goes the
 * other way through the built-in table, and usageFromScanCode does the same through a table it is
 * given. parseScanCodeTable builds a table from UTF-16 text made of "usage scan-code" lines. The
 * tests cover the reverse lookup, the contents of the built-in table and how the parser handles
 * irregular text.
 */
#include "functions/scan_code_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace tq58n::functions {
namespace {

// When several usages share a scan code the lowest one wins, so 43 gives 49 and not 50. A result
// of 0 means no usage: scan code 0, codes with no entry and negative or huge codes all give 0.
// Usage 255 is never returned, even though its entry is 255.
TEST(ScanCodeTableTest, GivesTheLowestUsageOfAScanCode) {
    struct Case {
        int scanCode;
        int usage;
    };
    const Case cases[] = {
        {43, 49},      // shared by usages 49 and 50
        {0, 0},        // the entry of usage 0 is 0 and 0 means none
        {57437, 101},  // Application, an extended key
        {30, 4},      {2, 30},     {41, 53},     {57, 44}, {86, 100}, {197, 72},
        {57399, 70},  {29, 224},   {57436, 231}, {255, 0},  // usage 255 is never a result
        {115, 0},                                           // the JIS keys without an entry
        {-1, 0},      {123456, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(UsageFromScanCode(c.scanCode), c.usage) << c.scanCode;
}

// The table has 109 non-zero entries; table[50] holding 43 is the second usage behind scan code
// 43.
TEST(ScanCodeTableTest, BuiltInTableHoldsEveryPair) {
    const ScanCodeTable& table = scanCodeTable();
    int pairs = 0;
    for (const int scanCode : table) pairs += scanCode != 0 ? 1 : 0;
    EXPECT_EQ(pairs, 109);  // every pair but "0 0"
    EXPECT_EQ(table[50], 43);
    EXPECT_EQ(table[255], 255);
    EXPECT_EQ(table[231], 57436);
}

// Only LF ends a line. In "4 30\r5 48\r" the CR is passed over, the digits run on and usage 4
// reads 305. The usage and scan code must be split by a blank, since a tab alone does not count.
// Junk or out-of-range usages count as 0, a scan code keeps its leading digits, and a huge one is
// clamped to INT_MAX.
TEST(ScanCodeTableTest, ParserFollowsTheLoadingRulesOnOddText) {
    struct Case {
        std::string name;
        std::u16string text;
        std::map<int, int> expected;  // every other usage reads 0
    };
    const Case cases[] = {
        {"byte-order mark and CR LF", u"\uFEFF4 30\r\n5 48\r\n", {{4, 30}, {5, 48}}},
        {"no byte-order mark, LF only", u"4 30\n5 48", {{4, 30}, {5, 48}}},
        {"line without a blank is skipped", u"4\t30\r\n5 48", {{5, 48}}},
        {"CR alone does not end a line", u"4 30\r5 48\r", {{4, 305}}},
        {"tabs and blanks around the scan code", u"8  \t 18 \t\r\n", {{8, 18}}},
        {"junk usage counts as 0", u"x 30\n", {{0, 30}}},
        {"junk scan code reads 0", u"6 abc\n7 12abc\n", {{7, 12}}},
        {"usage outside 0 to 255 counts as 0", u"300 77\n-3 66\n", {{0, 66}}},
        {"a later line wins", u"4 30\n4 31\n", {{4, 31}}},
        {"huge numbers stay within int", u"9 99999999999999999999\n", {{9, INT_MAX}}},
        {"only a byte-order mark", u"\uFEFF", {}},
        {"empty", u"", {}},
    };
    for (const auto& c : cases) {
        const ScanCodeTable table = parseScanCodeTable(c.text);
        for (int usage = 0; usage < 256; ++usage) {
            const auto found = c.expected.find(usage);
            EXPECT_EQ(table[static_cast<std::size_t>(usage)],
                      found != c.expected.end() ? found->second : 0)
                << c.name << ", usage " << usage;
        }
    }
}

TEST(ScanCodeTableTest, EmptyTableMapsEverythingToZero) {
    const ScanCodeTable empty = parseScanCodeTable(u"");
    for (const int scanCode : {0, 1, 43, 57437}) EXPECT_EQ(usageFromScanCode(empty, scanCode), 0);
}

}  // namespace
}  // namespace tq58n::functions
