#pragma once
// Macro files (.mf): one macro with its name, mode, saved time and encoded steps, byte for byte
// the layout the Windows program reads and writes, so files move between the two.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "macro/macro_step.h"

namespace tq58n::macro {

inline constexpr std::string_view kMacroFileMagic = "_@_MF6.2_";
inline constexpr std::string_view kMacroFileMagicOld = "_@_MF6.1_";  // read only: no extra field
inline constexpr std::size_t kMacroFileMinimumSize = 10;
// The encoded steps fit the 64 KiB buffer that readers of the format use.
inline constexpr std::size_t kMacroDataLimit = 64 * 1024;

enum class MacroFileError {
    Unreadable,     // missing, unreadable or under 10 bytes: skipped without a message
    InvalidFormat,  // a wrong magic: "invalid format !!"
    Damaged,        // a field or the data runs past the end of the file
    NotMacroFile,   // the name does not end in ".mf"
    LackOfSpace,    // the data is larger than the space the mouse has for it
    WriteFailed,
    TooLong,  // more encoded steps than the 64 KiB data limit
};

// What the header tells, as the library list shows it.
struct MacroFileHeader {
    std::string name;
    std::uint32_t type = kMacroOnce;  // as stored; readers take MacroType() of it
    std::int64_t saved = 0;           // seconds since 1970-01-01 00:00 UTC
    std::uint32_t dataSize = 0;       // N
    // The library's size value: N + 2 × the name's length in UTF-16 characters.
    std::int32_t listSize() const;
};

struct MacroFile {
    MacroFileHeader header;
    MacroSteps steps;
    // How the data ended; bytes after an unknown code or a cut-off step are not loaded.
    StepsEnd stepsEnd = StepsEnd::EndOfData;
    std::size_t unreadBytes = 0;
};

template <typename T>
using MacroFileResult = std::variant<T, MacroFileError>;

// Writes the macro (name trimmed) to a temporary file beside `path` and renames it into place.
// Nothing on success.
[[nodiscard]] std::optional<MacroFileError> writeMacroFile(const std::filesystem::path& path,
                                                           std::string_view name,
                                                           std::uint32_t type,
                                                           std::span<const MacroItem> steps,
                                                           std::int64_t savedTime);

MacroFileResult<MacroFileHeader> readMacroHeader(const std::filesystem::path& path);
// The whole macro, as the editor loads it: the path must end in ".mf" (any case); the steps
// end at the first 0x00 code byte. A size field that claims more bytes than follow is Damaged.
MacroFileResult<MacroFile> readMacroFile(const std::filesystem::path& path);
// As readMacroFile, for a button: data larger than `freeBytes` (the mouse's free memory without
// the target slot) is LackOfSpace and nothing is loaded.
MacroFileResult<MacroFile> readMacroFileForButton(const std::filesystem::path& path, int freeBytes);
// Rewrites the file with another name and a new saved time, keeping its type and data.
[[nodiscard]] std::optional<MacroFileError> renameMacroFile(const std::filesystem::path& path,
                                                            std::string_view newName,
                                                            std::int64_t savedTime);

// The file names the export and import dialogs offer: "<name>_2026-12-13" with the characters a
// file name cannot hold replaced, and "macro_2026-12-13".
std::string defaultExportName(std::string_view macroName, int year, int month, int day);
std::string defaultImportName(int year, int month, int day);

// The names users see for the failures (the language's texts where the product has them).
std::string macroFileErrorText(const texts::TextTables& texts, MacroFileError error);

}  // namespace tq58n::macro
