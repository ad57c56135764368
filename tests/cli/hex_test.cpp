/*
 * Checks the two hex formatters: hexBytes writes each byte as two lower-case digits with one blank
 * between them, and hexDump prints sixteen bytes per line after a 0x address, padding a short last
 * line so that its text column lines up.
 */
#include "cli/hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq58n::cli {
namespace {

TEST(Hex, BytesAreLowerCaseAndBlankSeparated) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x05, 0xAB, 0xFF};
    EXPECT_EQ(hexBytes(bytes), "00 05 ab ff");
    EXPECT_EQ(hexBytes({}), "");
}

TEST(Hex, DumpPadsTheLastLineAndShowsPrintableText) {
    std::vector<std::uint8_t> bytes(18, 'A');
    // A zero byte shows as a dot in the text column, and the 18 bytes fill one line of 16 and
    // start a second at 0x1230 + 0x10.
    bytes[1] = 0x00;
    EXPECT_EQ(hexDump(0x1230, bytes),
              "0x1230  41 00 41 41 41 41 41 41 41 41 41 41 41 41 41 41  A.AAAAAAAAAAAAAA\n"
              "0x1240  41 41                                            AA\n");
}

}  // namespace
}  // namespace tq58n::cli
