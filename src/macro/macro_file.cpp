/*
 * Reads and writes macro files through config's archive reader and writer. parse checks the magic
 * and skips the extra string that only newer files carry. It then reads the saved time, name, type
 * and data size, and the data when asked for it. fileBytes writes the same fields in that order,
 * always with the newer magic and an empty extra string. readMacroFileForButton parses the header
 * first to refuse oversized data, then parses again with the data and decodes the steps;
 * renameMacroFile rewrites a file under a new name, keeping its old type and data.
 */
#include "macro/macro_file.h"

#include <array>
#include <cstdio>
#include <limits>

#include "config/archive.h"
#include "files/whole_file.h"
#include "macro/macro_library.h"
#include "texts/utf16.h"

namespace tq58n::macro {
namespace {

namespace msg {
constexpr std::size_t kLackOfSpace = 19;
constexpr std::size_t kInvalidFormat = 20;
}  // namespace msg

// Far more than any macro file holds (a name and at most 64 KiB of steps): a larger file is
// not read into memory, so a library scan never swallows a stray huge ".mf".
constexpr std::size_t kFileSizeLimit = 16 * 1024 * 1024;

// Any failure of readRegularFile, a file over the size limit included, comes back as nothing,
// which callers report as Unreadable.
std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path) {
    files::WholeFile file = files::readRegularFile(path, kFileSizeLimit);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

// Leading and trailing ASCII whitespace goes; e.g. "  Fire \n" gives "Fire", and an all-blank name
// becomes empty.
std::string trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// Compares the last three bytes of the whole path string, so "a.Mf" passes and a path under three
// bytes fails.
bool hasMacroExtension(const std::filesystem::path& path) {
    const std::string name = path.string();
    if (name.size() < 3) return false;
    const std::string tail = name.substr(name.size() - 3);
    return tail[0] == '.' && (tail[1] == 'm' || tail[1] == 'M') &&
           (tail[2] == 'f' || tail[2] == 'F');
}

struct Parsed {
    MacroFileHeader header;
    std::span<const std::uint8_t> data;  // empty unless wanted
};

// Magic, extra (6.2 only), saved time, name, type and N; with `withData` the N data bytes too.
MacroFileResult<Parsed> parse(std::span<const std::uint8_t> bytes, bool withData) {
    // A file under the minimum size is Unreadable before any field is read, the same error as a
    // missing file.
    if (bytes.size() < kMacroFileMinimumSize) return MacroFileError::Unreadable;
    config::ArchiveReader reader(bytes);
    const auto magic = reader.string();
    // A first string that cannot be read, or that is neither magic, gives InvalidFormat.
    if (!magic || (*magic != kMacroFileMagic && *magic != kMacroFileMagicOld)) {
        return MacroFileError::InvalidFormat;
    }
    // Only the 6.2 layout has the extra string; its content is skipped, but a file cut off inside
    // it is Damaged.
    if (*magic == kMacroFileMagic && !reader.string()) return MacroFileError::Damaged;
    Parsed parsed;
    const auto saved = reader.i64();
    if (!saved) return MacroFileError::Damaged;
    const auto name = reader.string();
    if (!name) return MacroFileError::Damaged;
    const auto type = reader.u32();
    // The size is read only if the type was, so a failure at either field leaves size empty and
    // gives Damaged.
    const auto size = type ? reader.u32() : std::nullopt;
    if (!size) return MacroFileError::Damaged;
    parsed.header = {*name, *type, *saved, *size};
    if (withData) {
        // Per the format's rule, a size that claims more bytes than follow gives Damaged rather
        // than a short data block.
        const auto data = reader.bytes(*size);
        if (!data) return MacroFileError::Damaged;
        parsed.data = *data;
    }
    return parsed;
}

std::optional<MacroFileError> writeBytes(const std::filesystem::path& path,
                                         const std::vector<std::uint8_t>& bytes) {
    // writeWholeFile reports failure as a non-empty string; its text is dropped and only
    // WriteFailed is returned.
    if (!files::writeWholeFile(path, bytes).empty()) return MacroFileError::WriteFailed;
    return std::nullopt;
}

std::vector<std::uint8_t> fileBytes(std::string_view name, std::uint32_t type,
                                    std::span<const std::uint8_t> data, std::int64_t savedTime) {
    config::ArchiveWriter writer;
    writer.string(kMacroFileMagic);
    // The extra string is always written empty, so a renamed 6.1 file is written back in the 6.2
    // layout.
    writer.string("");
    writer.i64(savedTime);
    writer.string(trimmed(name));
    writer.u32(type);
    writer.u32(static_cast<std::uint32_t>(data.size()));
    writer.bytes(data);
    return writer.data();
}

}  // namespace

std::int32_t MacroFileHeader::listSize() const {
    // Encodes the name as UTF-16LE and halves the byte count; e.g. "Fire" is 4 units, so with 100
    // data bytes the size is 108. A character outside the Basic Multilingual Plane counts as two
    // units.
    const auto units = texts::utf16LeFromUtf8(name, SIZE_MAX / 4).size() / 2;
    return static_cast<std::int32_t>(dataSize + 2 * units);
}

std::optional<MacroFileError> writeMacroFile(const std::filesystem::path& path,
                                             std::string_view name, std::uint32_t type,
                                             std::span<const MacroItem> steps,
                                             std::int64_t savedTime) {
    // The limit applies to the encoded bytes; nothing is written for a macro over it.
    const auto data = encodeSteps(steps);
    if (data.size() > kMacroDataLimit) return MacroFileError::TooLong;
    return writeBytes(path, fileBytes(name, type, data, savedTime));
}

MacroFileResult<MacroFileHeader> readMacroHeader(const std::filesystem::path& path) {
    // Unlike the full readers, this does not check the extension; scanFolder filters the names
    // itself.
    const auto bytes = readAll(path);
    if (!bytes) return MacroFileError::Unreadable;
    auto parsed = parse(*bytes, false);
    if (const auto* error = std::get_if<MacroFileError>(&parsed)) return *error;
    return std::get<Parsed>(parsed).header;
}

MacroFileResult<MacroFile> readMacroFileForButton(const std::filesystem::path& path,
                                                  int freeBytes) {
    // The extension is checked before any reading, so a path without ".mf" fails without touching
    // the disk.
    if (!hasMacroExtension(path)) return MacroFileError::NotMacroFile;
    const auto bytes = readAll(path);
    if (!bytes) return MacroFileError::Unreadable;
    // The first pass reads only the header, so oversized data is refused before any steps are
    // decoded; e.g. dataSize 600 with freeBytes 512 gives LackOfSpace.
    auto header = parse(*bytes, false);
    if (const auto* error = std::get_if<MacroFileError>(&header)) return *error;
    // Widening to long long keeps the comparison signed, so a negative freeBytes refuses every
    // file, even one with no data.
    if (static_cast<long long>(std::get<Parsed>(header).header.dataSize) > freeBytes) {
        return MacroFileError::LackOfSpace;
    }
    // A second pass over the same bytes, now taking the data.
    auto parsed = parse(*bytes, true);
    if (const auto* error = std::get_if<MacroFileError>(&parsed)) return *error;
    const auto& whole = std::get<Parsed>(parsed);
    // parseStepsWithEnd tells how the data ended and how many bytes stayed unread; both are passed
    // on with the steps.
    auto steps = parseStepsWithEnd(whole.data);
    return MacroFile{whole.header, std::move(steps.steps), steps.end, steps.unread};
}

MacroFileResult<MacroFile> readMacroFile(const std::filesystem::path& path) {
    // With the int maximum as freeBytes, only a size field above that value is refused for space.
    return readMacroFileForButton(path, std::numeric_limits<int>::max());
}

std::optional<MacroFileError> renameMacroFile(const std::filesystem::path& path,
                                              std::string_view newName, std::int64_t savedTime) {
    // The data must be readable in full, so a Damaged file is not rewritten and stays as it was.
    if (!hasMacroExtension(path)) return MacroFileError::NotMacroFile;
    const auto bytes = readAll(path);
    if (!bytes) return MacroFileError::Unreadable;
    auto parsed = parse(*bytes, true);
    if (const auto* error = std::get_if<MacroFileError>(&parsed)) return *error;
    const auto& old = std::get<Parsed>(parsed);
    // The stored saved time is replaced by savedTime, and fileBytes trims the new name.
    return writeBytes(path, fileBytes(newName, old.header.type, old.data, savedTime));
}

std::string defaultExportName(std::string_view macroName, int year, int month, int day) {
    std::array<char, 16> date{};
    // Sixteen bytes hold the ten-character date and its terminator; out-of-range numbers make a
    // longer text, which snprintf cuts at fifteen characters.
    std::snprintf(date.data(), date.size(), "%04d-%02d-%02d", year, month, day);
    return safeFileName(macroName) + "_" + date.data();
}

std::string defaultImportName(int year, int month, int day) {
    return defaultExportName("macro", year, month, day);
}

// Three failures take their text from the language's message table; the others have fixed English
// text.
std::string macroFileErrorText(const texts::TextTables& texts, MacroFileError error) {
    switch (error) {
        case MacroFileError::Unreadable:
            return "The file cannot be read or is too short to be a macro file.";
        case MacroFileError::InvalidFormat:
            return texts.msgStr[msg::kInvalidFormat];
        case MacroFileError::Damaged:
            return "The macro file is damaged: it ends before its data does.";
        case MacroFileError::NotMacroFile:
            return "A macro file's name ends in .mf.";
        case MacroFileError::LackOfSpace:
            return texts.msgStr[msg::kLackOfSpace];
        case MacroFileError::WriteFailed:
            return "The macro file could not be written.";
        case MacroFileError::TooLong:
            return "The macro is longer than a macro file can hold (64 KiB of steps).";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; it gives an
    // empty text.
    return {};
}

}  // namespace tq58n::macro
