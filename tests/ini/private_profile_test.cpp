/*
 * IniDocument is checked both as a reader and as an editor. Lookups ignore case in section and key
 * names, trim values and strip one pair of matching quotes, and getString and getInt fall back
 * when a key is missing. set and remove change only the lines they touch. text() gives the
 * document back with LF line ends and any byte-order mark, and save writes a temporary file and
 * renames it over the target.
 */
#include "ini/private_profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace tq58n::ini {
namespace {

using test::ScratchDir;

// One sample holds a UTF-8 byte-order mark, CR LF ends, a commented-out key, two spellings of one
// key and a value that contains "=".
constexpr std::string_view kDocument =
    "\xEF\xBB\xBF; settings of the program\r\n"
    "[Main]\r\n"
    "  Name =  Value with  inner blanks  \r\n"
    "quoted=\"  padded  \"\r\n"
    "single='x'\r\n"
    "unbalanced=\"abc\r\n"
    "empty=\r\n"
    "; hidden=not a key\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "with=equals=inside\r\n"
    "[ Other ]\r\n"
    "name=other section\r\n";

// An expected value of std::nullopt means the lookup must report the key as absent.
struct LookupCase {
    std::string_view section;
    std::string_view key;
    std::optional<std::string> expected;
};

// A value with an unmatched quote keeps that quote, and a line is split at its first "=".
TEST(IniDocumentTest, LooksUpValuesTheWayThePrivateProfileReaderDoes) {
    const IniDocument document = IniDocument::parse(kDocument);
    const LookupCase cases[] = {
        {"main", "NAME", "Value with  inner blanks"},  // names without case, value trimmed
        {"MAIN", "Quoted", "  padded  "},              // one pair of quotes keeps blanks
        {"main", "single", "x"},
        {"main", "unbalanced", "\"abc"},
        {"main", "empty", ""},
        {"main", "dup", "first"},  // the first occurrence wins
        {"main", "with", "equals=inside"},
        {"other", "name", "other section"},  // blanks around a section name do not count
        {"main", "missing", std::nullopt},
        {"nowhere", "name", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document.value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // getString returns the fallback only for a missing key; a key that is present but empty stays
    // empty.
    EXPECT_EQ(document.getString("main", "missing", kAbsent), kAbsent);
    EXPECT_EQ(document.getString("main", "empty", kAbsent), "");
}

// A sign and leading digits are read up to the first other character, so "42abc" gives 42 and
// "0x10" gives 0. Quotes are stripped first. Values out of range clamp to ±2147483647, and an
// empty value gives the fallback rather than 0.
TEST(IniDocumentTest, ReadsIntegersLikeTheWindowsIntegerReader) {
    struct Case {
        std::string_view value;
        long expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {"42abc", 42},
        {"abc", 0},
        {"0x10", 0},
        {"\"7\"", 7},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647},
        {"", 68},  // present but empty: the fallback, not 0
    };
    for (const auto& c : cases) {
        const IniDocument document = IniDocument::parse("[QVX]\nhotkey=" + std::string(c.value));
        EXPECT_EQ(document.getInt("qvx", "hotkey", 68), c.expected) << "value '" << c.value << "'";
    }
    EXPECT_EQ(IniDocument::parse("[QVX]\n").getInt("QVX", "hotkey", 68), 68);
}

// set replaces a key in place using the spelling passed in. A new key goes after the section's
// last key, ahead of the blank line, and a new section is appended at the end. Removing an absent
// key changes nothing.
TEST(IniDocumentTest, EditsKeepCommentsOtherKeysAndTheirOrder) {
    IniDocument document = IniDocument::parse(
        "; user's comment\n"
        "[QVX]\n"
        "osd=1\n"
        "; keep me\n"
        "Hotkey=68\n"
        "\n"
        "[Other]\n"
        "a=1\n");
    document.set("qvx", "HOTKEY", "70");    // replaced where it stands, with its own spelling
    document.set("QVX", "app0", "/bin/x");  // after the section's last key
    document.set("New", "k", "v");          // a new section at the end
    document.remove("other", "A");
    document.remove("QVX", "absent");
    EXPECT_EQ(document.text(),
              "; user's comment\n"
              "[QVX]\n"
              "osd=1\n"
              "; keep me\n"
              "HOTKEY=70\n"
              "app0=/bin/x\n"
              "\n"
              "[Other]\n"
              "[New]\n"
              "k=v\n");
    EXPECT_EQ(document.value("qvx", "hotkey"), "70");
}

// The hard link keeps the old file under a second name. The rename gives set.ini a new file, so
// old.ini still holds osd=1. An empty string from save means success, and set.ini.tmp is gone
// afterwards.
TEST(IniDocumentTest, SaveReplacesTheFileThroughATemporaryAndARename) {
    ScratchDir dir;
    const auto file = dir.write("set.ini", "[QVX]\nosd=1\n");
    // A second name for the old file: a rename leaves it untouched, writing in place would not.
    const auto oldCopy = dir.path() / "old.ini";
    std::filesystem::create_hard_link(file, oldCopy);

    IniDocument document = IniDocument::load(file);
    document.set("QVX", "osd", "0");
    EXPECT_EQ(document.save(file), "");

    EXPECT_EQ(ScratchDir::read(file), "[QVX]\nosd=0\n");
    EXPECT_EQ(ScratchDir::read(oldCopy), "[QVX]\nosd=1\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "set.ini.tmp"));
    EXPECT_EQ(IniDocument::load(file).getInt("qvx", "osd", 1), 0);
}

// When the folder is missing, save returns a message and does not create the folder.
TEST(IniDocumentTest, FailedSaveSaysSoAndLeavesNothingBehind) {
    ScratchDir dir;
    const auto file = dir.path() / "missing-folder" / "set.ini";
    EXPECT_NE(IniDocument::parse("[QVX]\nosd=1\n").save(file), "");
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

// A missing file loads as an empty document, so every lookup falls back.
TEST(IniDocumentTest, MissingFileReadsAsEmptyDocument) {
    ScratchDir dir;
    const IniDocument document = IniDocument::load(dir.path() / "none.ini");
    EXPECT_EQ(document.value("QVX", "osd"), std::nullopt);
    EXPECT_EQ(document.getInt("QVX", "osd", 1), 1);
}

// The mark survives an edit, while CR LF comes back as LF.
TEST(IniDocumentTest, ByteOrderMarkIsKeptOnWrite) {
    IniDocument document = IniDocument::parse("\xEF\xBB\xBF[s]\r\nk=v\r\n");
    EXPECT_EQ(document.value("s", "k"), "v");
    document.set("s", "k", "w");
    EXPECT_EQ(document.text(), "\xEF\xBB\xBF[s]\nk=w\n");
}

}  // namespace
}  // namespace tq58n::ini
