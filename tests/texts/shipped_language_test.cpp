// The language.ini that ships with the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ini/private_profile.h"
#include "texts/language.h"
#include "texts/text_entries.h"

namespace tq58n::texts {
namespace {

using test::describe;
using test::textEntries;

// Built from the source directory macro, so the tests check the file in the source tree.
const std::filesystem::path kShippedFile =
    std::filesystem::path(TQ58N_SOURCE_DIR) / "data" / "language.ini";

TextTables loadShipped(int languageId) {
    TextTables tables;
    LoadLanguage(tables, languageId, kShippedFile);
    return tables;
}

// Collects each '%' with the character after it, and resumes the search past that pair. "%d of %s"
// gives {"%d", "%s"}, "%%" counts as one item, and a '%' that ends the text is dropped.
std::vector<std::string> formatSpecifiers(const std::string& text) {
    std::vector<std::string> specifiers;
    for (auto at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 2)) {
        specifiers.push_back(text.substr(at, 2));
    }
    return specifiers;
}

TEST(ShippedLanguageTest, EnglishSectionReproducesTheBuiltInTexts) {
    ASSERT_TRUE(std::filesystem::exists(kShippedFile));
    // The English section must reproduce every built-in text and usage exactly.
    EXPECT_EQ(describe(loadShipped(1033)), describe(TextTables{}));
}

TEST(ShippedLanguageTest, JapaneseSectionTranslatesTheInterface) {
    const TextTables japanese = loadShipped(1041);
    EXPECT_EQ(japanese.menuStr[1], "終了");
    EXPECT_EQ(japanese.msgStr[msg::kNoDevice], "デバイスがありません !!");
    EXPECT_EQ(japanese.consumerKeys[4].name, "ミュート");
    EXPECT_EQ(japanese.typeStr[4], "マウス ");  // the blank joins it to the mouse function
    EXPECT_NE(japanese.upgradeStr[0].find("\r\n"), std::string::npos);
    EXPECT_EQ(defaultProfileName(japanese, 2), "プロファイル 3");
}

class ShippedSectionTest : public testing::TestWithParam<int> {};

TEST_P(ShippedSectionTest, EveryTextWithABuiltInDefaultIsInTheSection) {
    const auto file = ini::IniDocument::load(kShippedFile);
    const std::string section = std::to_string(GetParam());
    TextTables builtIn;
    for (const auto& entry : textEntries(builtIn)) {
        // Only keys whose built-in text is non-empty must exist in the section; empty defaults may
        // be absent.
        if (!entry.text->empty()) {
            EXPECT_TRUE(file.value(section, entry.key)) << entry.key;
        }
    }
}

TEST_P(ShippedSectionTest, FormatSpecifiersMatchTheBuiltInTexts) {
    TextTables builtIn;
    TextTables tables = loadShipped(GetParam());
    const auto defaults = textEntries(builtIn);
    const auto entries = textEntries(tables);
    // Both lists come from textEntries in the same fixed order, so index i names the same key in
    // both. The size check catches a consumer table that ends at a different place.
    ASSERT_EQ(entries.size(), defaults.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A translation must keep the same specifiers in the same order as its built-in text.
        EXPECT_EQ(formatSpecifiers(*entries[i].text), formatSpecifiers(*defaults[i].text))
            << entries[i].key << "=" << *entries[i].text;
    }
}

// Runs both parameterized tests for the 1033 and 1041 sections.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedSectionTest, testing::Values(1033, 1041));

}  // namespace
}  // namespace tq58n::texts
