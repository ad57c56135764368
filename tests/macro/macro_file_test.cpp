/*
 * Checks reading and writing of macro files against an independent byte-level reader and
 * hand-built files. IndependentReader decodes written output field by field without using the
 * program's own parser. FileBuilder assembles test files from raw bytes, tagged 16-bit strings,
 * 8-bit strings and little-endian integers. The tests cover both magics, lengths that need the
 * escape form, data that ends early, extension checks, damaged input, the space check for a
 * button, renaming, and default dialog names. Each test writes into its own ScratchDir.
 */
#include "macro/macro_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace tq58n::macro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A reader written straight from the documented byte layout, sharing no code with the program:
// magic, extra (6.2 only), i64 saved time, name, u32 type, u32 N, N bytes.
struct IndependentReader {
    explicit IndependentReader(std::string bytes) : b(std::move(bytes)) {}
    std::string b;
    std::size_t at = 0;

    // Uses at(), so reading past the end throws std::out_of_range instead of returning garbage.
    unsigned byte() { return static_cast<unsigned char>(b.at(at++)); }
    // Little-endian: the bytes 2C 01 give 0x012C = 300.
    unsigned long long little(int count) {
        unsigned long long v = 0;
        for (int i = 0; i < count; ++i) v |= static_cast<unsigned long long>(byte()) << (8 * i);
        return v;
    }
    // A tagged string is FF FE FF, then a length byte. A length byte of 0xFF means a 16-bit length
    // follows, and a 16-bit value of 0xFFFF means a 32-bit length follows. The length counts
    // 2-byte UTF-16 units, not bytes.
    std::u16string wideString() {
        EXPECT_EQ(byte(), 0xFFu);
        EXPECT_EQ(little(2), 0xFFFEu);
        unsigned long long length = byte();
        if (length == 0xFF) {
            length = little(2);
            if (length == 0xFFFF) length = little(4);
        }
        std::u16string text;
        for (unsigned long long i = 0; i < length; ++i) text += static_cast<char16_t>(little(2));
        return text;
    }
};

// Builds files by hand, in either string form.
struct FileBuilder {
    Bytes bytes;
    FileBuilder& raw(Bytes more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Writes only the one-byte length form, so it suits ASCII text under 255 characters. Each
    // character gets a zero high byte.
    FileBuilder& wide(const std::string& ascii) {
        raw({0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(ascii.size())});
        for (const char c : ascii) raw({static_cast<std::uint8_t>(c), 0});
        return *this;
    }
    FileBuilder& narrow(const std::string& text) {
        raw({static_cast<std::uint8_t>(text.size())});
        return raw(Bytes(text.begin(), text.end()));
    }
    FileBuilder& u32(std::uint32_t v) {
        return raw({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
    }
    // Written as two u32 halves, low half first, which matches an 8-byte little-endian value.
    FileBuilder& i64(std::int64_t v) {
        u32(static_cast<std::uint32_t>(v));
        return u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class MacroFileTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    std::filesystem::path file(const std::string& name = "m.mf") const { return dir.path() / name; }
    std::filesystem::path written(const FileBuilder& builder, const std::string& name = "x.mf") {
        return dir.write(name, builder.text());
    }
};

// Seven data bytes: 0x83 0x04 presses usage 4, 0x89 2C 01 waits 300 ms, and 0x84 0x04 releases
// usage 4. The name is saved with its surrounding spaces and tab trimmed.
TEST_F(MacroFileTest, WrittenFilesFollowTheDocumentedLayout) {
    const MacroSteps steps{keyStep(true, 0x04), waitStep(300), keyStep(false, 0x04)};
    ASSERT_FALSE(writeMacroFile(file(), "  Reload \t", 9, steps, 1'700'000'000));

    IndependentReader reader(test::ScratchDir::read(file()));
    EXPECT_EQ(reader.wideString(), u"_@_MF6.2_");
    EXPECT_EQ(reader.wideString(), u"");
    EXPECT_EQ(reader.little(8), 1'700'000'000u);
    EXPECT_EQ(reader.wideString(), u"Reload");  // trimmed
    EXPECT_EQ(reader.little(4), 9u);
    EXPECT_EQ(reader.little(4), 7u);
    std::vector<unsigned> data;
    for (int i = 0; i < 7; ++i) data.push_back(reader.byte());
    EXPECT_EQ(data, (std::vector<unsigned>{0x83, 0x04, 0x89, 0x2C, 0x01, 0x84, 0x04}));
    EXPECT_EQ(reader.at, reader.b.size());  // no End byte, nothing after the data

    const auto loaded = readMacroFile(file());
    ASSERT_TRUE(std::holds_alternative<MacroFile>(loaded));
    const auto& macro = std::get<MacroFile>(loaded);
    EXPECT_EQ(macro.header.name, "Reload");
    EXPECT_EQ(macro.header.type, 9u);
    EXPECT_EQ(macro.steps, steps);
    EXPECT_EQ(macro.header.listSize(), 7 + 2 * 6);
}

// An empty step list must write N = 0 and read back as an empty macro, not as a damaged file.
TEST_F(MacroFileTest, EmptyMacroAndLongNameRoundTrip) {
    ASSERT_FALSE(writeMacroFile(file(), "", 8, {}, 5));
    const auto empty = readMacroFile(file());
    ASSERT_TRUE(std::holds_alternative<MacroFile>(empty));
    EXPECT_TRUE(std::get<MacroFile>(empty).steps.empty());
    EXPECT_EQ(std::get<MacroFile>(empty).header.dataSize, 0u);

    // 300 does not fit the one-byte length, so the 0xFF escape and a 16-bit length must appear
    // right after the string tag.
    const std::string name(300, 'n');
    ASSERT_FALSE(writeMacroFile(file(), name, 8, {}, 5));
    const auto bytes = test::ScratchDir::read(file());
    // After magic (4 + 18) and extra (4) and the time (8): 0xFF 0xFE 0xFF, 0xFF, 300 as 16 bits.
    const std::size_t at = 22 + 4 + 8;
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 6),
              (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
    const auto header = readMacroHeader(file());
    ASSERT_TRUE(std::holds_alternative<MacroFileHeader>(header));
    EXPECT_EQ(std::get<MacroFileHeader>(header).name, name);
}

// The data here is N = 2 bytes, 0x22 and 0x42, and it reads back as two steps.
TEST_F(MacroFileTest, ReadsTheOlderMagicAndEightBitStrings) {
    // 6.1 files have no extra string; untagged strings are 8-bit (code page 1252) characters.
    const auto path = written(FileBuilder()
                                  .narrow("_@_MF6.1_")
                                  .i64(42)
                                  .narrow("Caf\xE9 \x80")
                                  .u32(10)
                                  .u32(2)
                                  .raw({0x22, 0x42}));
    const auto loaded = readMacroFile(path);
    ASSERT_TRUE(std::holds_alternative<MacroFile>(loaded));
    const auto& macro = std::get<MacroFile>(loaded);
    EXPECT_EQ(macro.header.saved, 42);
    EXPECT_EQ(macro.header.name, "Café €");
    EXPECT_EQ(macro.header.type, 10u);
    EXPECT_EQ(macro.steps.size(), 2u);
}

// N says 5 bytes, but decoding stops at the 0x00 in the third position. The 0x84 0x04 after it are
// ignored, even though they lie within N.
TEST_F(MacroFileTest, DataEndsAtTheFirstZeroCode) {
    const auto path = written(FileBuilder()
                                  .wide("_@_MF6.2_")
                                  .wide("")
                                  .i64(1)
                                  .wide("z")
                                  .u32(8)
                                  .u32(5)
                                  .raw({0x83, 0x04, 0x00, 0x84, 0x04}));
    const auto loaded = readMacroFile(path);
    ASSERT_TRUE(std::holds_alternative<MacroFile>(loaded));
    EXPECT_EQ(std::get<MacroFile>(loaded).steps, (MacroSteps{keyStep(true, 0x04)}));
}

// Shared prefix: a valid 6.2 magic, an empty extra string and a saved time.
TEST_F(MacroFileTest, RejectsShortWrongAndDamagedFiles) {
    const auto header = [](FileBuilder b) { return b.wide("_@_MF6.2_").wide("").i64(1); };
    struct Case {
        std::string what;
        FileBuilder file;
        MacroFileError error;
    };
    // In "name longer than the file", FF FE FF is the tag, FF FF FF escapes twice, and FF FF FF 7F
    // asks for 0x7FFFFFFF characters.
    const std::vector<Case> cases{
        {"under ten bytes", FileBuilder().raw({1, 2, 3, 4, 5, 6, 7, 8, 9}),
         MacroFileError::Unreadable},
        {"wrong magic", FileBuilder().wide("_@_BF6E_").raw(Bytes(20, 0)),
         MacroFileError::InvalidFormat},
        {"size larger than the data", header(FileBuilder()).wide("a").u32(8).u32(50).raw({0x22}),
         MacroFileError::Damaged},
        {"name longer than the file",
         header(FileBuilder()).raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         MacroFileError::Damaged},
        {"ends inside the header", header(FileBuilder()).wide("a").u32(8), MacroFileError::Damaged},
    };
    for (const auto& c : cases) {
        const auto path = written(c.file);
        const auto loaded = readMacroFile(path);
        ASSERT_TRUE(std::holds_alternative<MacroFileError>(loaded)) << c.what;
        EXPECT_EQ(std::get<MacroFileError>(loaded), c.error) << c.what;
    }
    // The extension is checked as well as the contents: a valid macro saved as .txt is refused as
    // NotMacroFile, while .MF in capitals is accepted.
    EXPECT_EQ(std::get<MacroFileError>(readMacroFile(dir.path() / "missing.mf")),
              MacroFileError::Unreadable);
    ASSERT_FALSE(writeMacroFile(file("macro.txt"), "a", 8, {}, 1));
    EXPECT_EQ(std::get<MacroFileError>(readMacroFile(file("macro.txt"))),
              MacroFileError::NotMacroFile);
    ASSERT_FALSE(writeMacroFile(file("UPPER.MF"), "a", 8, {}, 1));
    EXPECT_TRUE(std::holds_alternative<MacroFile>(readMacroFile(file("UPPER.MF"))));
}

// Ten key presses take 2 bytes each, so 20 bytes. A limit of 19 fails with LackOfSpace before the
// file is returned, and a limit of 20 fits exactly.
TEST_F(MacroFileTest, LoadForAButtonChecksTheSpaceFirst) {
    const MacroSteps steps(10, keyStep(true, 0x04));  // 20 data bytes
    ASSERT_FALSE(writeMacroFile(file(), "big", 8, steps, 1));
    EXPECT_EQ(std::get<MacroFileError>(readMacroFileForButton(file(), 19)),
              MacroFileError::LackOfSpace);
    EXPECT_TRUE(std::holds_alternative<MacroFile>(readMacroFileForButton(file(), 20)));
}

// The temporary ".tmp" file next to the target must be gone once the rename succeeds.
TEST_F(MacroFileTest, RenameKeepsStepsAndTypeAndRenewsTheTime) {
    const MacroSteps steps{buttonsStep(true, 1), buttonsStep(false, 1)};
    ASSERT_FALSE(writeMacroFile(file(), "old", 10, steps, 100));
    ASSERT_FALSE(renameMacroFile(file(), "new", 200));
    const auto macro = std::get<MacroFile>(readMacroFile(file()));
    EXPECT_EQ(macro.header.name, "new");
    EXPECT_EQ(macro.header.type, 10u);
    EXPECT_EQ(macro.header.saved, 200);
    EXPECT_EQ(macro.steps, steps);
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

// Each of ':', '/' and '?' becomes '_'. The date is appended with the month and day padded to two
// digits.
TEST(MacroFileNamesTest, DialogsOfferSafeDatedNames) {
    EXPECT_EQ(defaultExportName("Combo: A/B?", 2026, 1, 9), "Combo_ A_B__2026-01-09");
    EXPECT_EQ(defaultImportName(2026, 12, 13), "macro_2026-12-13");
}

}  // namespace
}  // namespace tq58n::macro
