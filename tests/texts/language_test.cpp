/*
 * Tests LoadLanguage, which fills a TextTables from the one section of a language file that
 * matches a numeric language id. Each test writes its file text as language.ini into a fresh
 * ScratchDir through the fixture's load, loads it into default-built tables, and compares the
 * result with expected tables via describe, so a failure names the differing key. Together the
 * tests cover a missing section or file, the per-key loading rules, the limit on consumer keys,
 * the cut of long values, and how escapes become line breaks.
 */
#include "texts/language.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "texts/text_entries.h"

namespace tq58n::texts {
namespace {

using test::describe;

// Counts pieces, not bytes: repeat("あ", 1000) is 1000 characters but 3000 bytes of UTF-8, which is
// the difference the length test depends on.
std::string repeat(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

class LanguageTest : public testing::Test {
protected:
    // Each call overwrites the same language.ini, and the tables start from built-in texts, so
    // anything the file does not set keeps its default.
    TextTables load(int languageId, std::string_view file) {
        TextTables tables;
        LoadLanguage(tables, languageId, dir_.write("language.ini", file));
        return tables;
    }

    tq58n::test::ScratchDir dir_;
};

// Only the [1033] section exists, so a load for 1036 reads nothing and the tables must equal the
// built-ins.
TEST_F(LanguageTest, LanguageWithoutSectionOrFileKeepsEnglishAndTheLiftFallbacks) {
    const TextTables french =
        load(1036, "[1033]\nmenu_str0=Options\nadjust_lift_str5=Move the mouse around.\n");
    EXPECT_EQ(describe(french), describe(TextTables{}));
    // These Japanese texts are the built-in adjust_lift defaults, so the English line for
    // adjust_lift_str5 must not leak into a load for another id.
    EXPECT_EQ(french.adjustLiftStr[5],
              "マウスを浮かせることなく、マウスパッド上をくまなく動かしてください。");
    EXPECT_EQ(
        french.adjustLiftStr[7],
        "5秒以内にOKボタンを押してください。押されなかった場合、自動的にキャンセルされます。");
    EXPECT_EQ(french.menuStr[0], "Settings");

    // A path that does not exist also leaves every text at its default, without failing.
    TextTables noFile;
    LoadLanguage(noFile, 1033, dir_.path() / "missing.ini");
    EXPECT_EQ(describe(noFile), describe(TextTables{}));
}

TEST_F(LanguageTest, EachKeyFollowsItsLoadingRule) {
    TextTables tables;
    tables.recordKeyTipStr = "stale";  // always assigned: an absent key brings the fallback back
    LoadLanguage(tables, 1041,
                 dir_.write("language.ini",
                            "[1041]\n"
                            "menu_str1=終了\n"
                            "menu_str2=never read\n"
                            "type_str0=デフォルト\n"
                            "hotkey_str=\n"  // replaced only when not empty
                            "macro_edit_bt_str=マクロエディター\n"
                            "profile_str=\n"  // replaced even when empty
                            "end_str=@_NOSTR_\n"
                            "hotkey_tip_str=@_NOSTR_\n"
                            "record_option_str=@_NOSTR_\n"
                            "adjust_lift_str1=\n"  // always assigned, also when empty
                            "[1033]\n"
                            "menu_str0=other section\n"));

    // Expected starts from the built-ins with only five changes. menu_str2 is not loaded. The
    // @_NOSTR_ values leave end_str, hotkey_tip_str and record_option_str at their defaults. The
    // [1033] line is ignored, and the stale recordKeyTipStr is back to its fallback.
    TextTables expected;
    expected.menuStr[1] = "終了";
    expected.typeStr[0] = "デフォルト";
    expected.macroEditBtStr = "マクロエディター";
    expected.profileStr = "";
    expected.adjustLiftStr[1] = "";
    EXPECT_EQ(describe(tables), describe(expected));
    // The name is profileStr, a blank, then index plus one: an empty profileStr with index 0 gives
    // " 1".
    EXPECT_EQ(defaultProfileName(tables, 0), " 1");
}

TEST_F(LanguageTest, OnlyTheFourteenNamedConsumerKeysAreTranslated) {
    std::string file = "[1033]\n";
    // Writes sixteen names, 0 to 15, so the loop below can show that 14 and 15 are not taken.
    for (int i = 0; i <= 15; ++i) {
        file += "consumer_key_str" + std::to_string(i) + "=key " + std::to_string(i) + "\n";
    }
    const TextTables tables = load(1033, file);
    const TextTables builtIn;
    ASSERT_EQ(tables.consumerKeys.size(), builtIn.consumerKeys.size());
    // Names change but usage codes stay the built-in ones.
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(tables.consumerKeys[i].name, "key " + std::to_string(i));
        EXPECT_EQ(tables.consumerKeys[i].usage, builtIn.consumerKeys[i].usage);
    }
    // Entry 14 stays the end marker with an empty name, whatever consumer_key_str14 says.
    EXPECT_EQ(tables.consumerKeys[14].usage, ConsumerKey::kTableEnd);
    EXPECT_EQ(tables.consumerKeys[14].name, "");
}

TEST_F(LanguageTest, LongValuesAreCutTo999Characters) {
    const TextTables tables = load(1033,
                                   "[1033]\n"
                                   "msg_str0=" +
                                       repeat("あ", 1000) +
                                       "\n"
                                       "msg_str1=" +
                                       repeat("あ", 999) +
                                       "\n"
                                       "msg_str2=x" +
                                       repeat("é", 1200) + "\n");
    // The cut counts characters, not bytes. 1000 "あ" become 999, exactly 999 are kept, and "x"
    // plus 1200 "é" keeps x and 998 é, which makes 999 characters.
    EXPECT_EQ(tables.msgStr[0], repeat("あ", 999));
    EXPECT_EQ(tables.msgStr[1], repeat("あ", 999));
    EXPECT_EQ(tables.msgStr[2], "x" + repeat("é", 998));
}

TEST_F(LanguageTest, BackslashRAndBackslashNBecomeLineBreaks) {
    const TextTables tables = load(1033,
                                   "[1033]\n"
                                   "upgrade_str0=New firmware.\\r\\nPress OK.\n"
                                   "msg_str0=one\\ntwo\n"
                                   "msg_str1=C:\\temp\\\n"
                                   "msg_str2=\\\\n\n");
    EXPECT_EQ(tables.upgradeStr[0], "New firmware.\r\nPress OK.");
    EXPECT_EQ(tables.msgStr[0], "one\ntwo");
    EXPECT_EQ(tables.msgStr[1], "C:\\temp\\");  // other backslashes stay
    // The file holds backslash, backslash, n. Only the last two form an escape, so the result is a
    // backslash followed by a newline, and a doubled backslash is not collapsed.
    EXPECT_EQ(tables.msgStr[2], "\\\n");
}

}  // namespace
}  // namespace tq58n::texts
