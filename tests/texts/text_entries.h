#pragma once
// Every entry of the text tables under its language-file key, so that tests can compare whole
// tables and walk every text.

#include <string>
#include <vector>

#include "texts/text_tables.h"

namespace tq58n::texts::test {

struct TextEntry {
    std::string key;
    std::string* text;
};

// In loading order; the consumer names up to the table's end marker.
std::vector<TextEntry> textEntries(TextTables& tables);

// "key=text" lines of every entry, for comparisons that name the entry that differs.
std::vector<std::string> describe(TextTables tables);

}  // namespace tq58n::texts::test
