#include "functions/scan_code_table.h"

#include <climits>
#include <string>

namespace tq58n::functions {
namespace {

// The table as the program has always carried it: UTF-16LE text with a byte-order mark, one
// "usage scancode" line per pair, lines ended by CR LF. Usages 49 and 50 share scan code 43, so
// that scan code maps back to 49.
constexpr std::u16string_view kScanCodeResource =
    u"\uFEFF"
    u"0 0\r\n4 30\r\n5 48\r\n6 46\r\n7 32\r\n8 18\r\n"
    u"9 33\r\n10 34\r\n11 35\r\n12 23\r\n13 36\r\n14 37\r\n"
    u"15 38\r\n16 50\r\n17 49\r\n18 24\r\n19 25\r\n20 16\r\n"
    u"21 19\r\n22 31\r\n23 20\r\n24 22\r\n25 47\r\n26 17\r\n"
    u"27 45\r\n28 21\r\n29 44\r\n30 2\r\n31 3\r\n32 4\r\n"
    u"33 5\r\n34 6\r\n35 7\r\n36 8\r\n37 9\r\n38 10\r\n"
    u"39 11\r\n40 28\r\n41 1\r\n42 14\r\n43 15\r\n44 57\r\n"
    u"45 12\r\n46 13\r\n47 26\r\n48 27\r\n49 43\r\n50 43\r\n"
    u"51 39\r\n52 40\r\n53 41\r\n54 51\r\n55 52\r\n56 53\r\n"
    u"57 58\r\n58 59\r\n59 60\r\n60 61\r\n61 62\r\n62 63\r\n"
    u"63 64\r\n64 65\r\n65 66\r\n66 67\r\n67 68\r\n68 87\r\n"
    u"69 88\r\n70 57399\r\n71 70\r\n72 197\r\n73 57426\r\n74 57415\r\n"
    u"75 57417\r\n76 57427\r\n77 57423\r\n78 57425\r\n79 57421\r\n80 57419\r\n"
    u"81 57424\r\n82 57416\r\n83 69\r\n84 57397\r\n85 55\r\n86 74\r\n"
    u"87 78\r\n88 57372\r\n89 79\r\n90 80\r\n91 81\r\n92 75\r\n"
    u"93 76\r\n94 77\r\n95 71\r\n96 72\r\n97 73\r\n98 82\r\n"
    u"99 83\r\n100 86\r\n101 57437\r\n144 114\r\n145 113\r\n224 29\r\n"
    u"225 42\r\n226 56\r\n227 57435\r\n228 57373\r\n229 54\r\n230 57400\r\n"
    u"231 57436\r\n255 255\r\n";

constexpr char16_t kByteOrderMark = u'\uFEFF';

// Optional sign, then decimal digits up to the first other character; no digits reads as 0 and
// values beyond int saturate.
long long parseDecimal(std::u16string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c - u'0');
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return negative ? -value : value;
}

std::u16string_view trim(std::u16string_view text, std::u16string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

void parseLine(std::u16string_view line, ScanCodeTable& table) {
    const auto blank = line.find(u' ');
    if (blank == std::u16string_view::npos) return;
    long long usage = parseDecimal(trim(line.substr(0, blank), u"\r\n "));
    if (usage < 0 || usage >= static_cast<long long>(table.size())) usage = 0;
    table[static_cast<std::size_t>(usage)] =
        static_cast<int>(parseDecimal(trim(line.substr(blank + 1), u"\t ")));
}

}  // namespace

ScanCodeTable parseScanCodeTable(std::u16string_view text) {
    if (!text.empty() && text.front() == kByteOrderMark) text.remove_prefix(1);
    // CR LF becomes LF and every other CR goes too, which leaves no CR at all.
    std::u16string lines;
    lines.reserve(text.size());
    for (const char16_t c : text) {
        if (c != u'\r') lines.push_back(c);
    }

    ScanCodeTable table{};
    std::u16string_view rest = lines;
    while (!rest.empty()) {
        const auto end = rest.find(u'\n');
        parseLine(rest.substr(0, end), table);
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
    }
    return table;
}

const ScanCodeTable& scanCodeTable() {
    // Parsed once, thread-safely, on the first call; immutable afterwards.
    static const ScanCodeTable table = parseScanCodeTable(kScanCodeResource);
    return table;
}

int usageFromScanCode(const ScanCodeTable& table, int scanCode) {
    // Usage 255 is left out on purpose: its entry is a placeholder, not a key.
    for (std::size_t usage = 0; usage < table.size() - 1; ++usage) {
        if (table[usage] != 0 && table[usage] == scanCode) return static_cast<int>(usage);
    }
    return 0;
}

int UsageFromScanCode(int scanCode) {
    return usageFromScanCode(scanCodeTable(), scanCode);
}

}  // namespace tq58n::functions
