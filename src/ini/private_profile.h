#pragma once
// INI files read and written the way the product's private-profile files always were: section
// and key names compare without regard to case, values are trimmed of surrounding blanks and of
// one pair of enclosing quotes, the first occurrence of a key wins, and lines the reader does not
// understand are kept as they are. Changing a value rewrites only that line, so comments, other
// sections and other keys of a user's file survive a save.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::ini {

// The product's marker for "key absent": passed as the default of string reads, and a value
// literally equal to it counts as absent too.
inline constexpr std::string_view kAbsent = "@_NOSTR_";

// Far more than any of the product's INI files holds.
inline constexpr std::size_t kLargestIniFile = 4 * 1024 * 1024;

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view text);
    // A missing or unreadable file reads as an empty document, as the private-profile readers do;
    // so does anything but a regular file, and a file larger than kLargestIniFile.
    static IniDocument load(const std::filesystem::path& path);

    // The trimmed value, or nothing when the section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // The value, or `fallback` when the key is missing.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback) const;
    // Leading decimal digits of the value (an optional minus sign first); a value without digits
    // reads as 0, a missing key or an empty value as `fallback`.
    long getInt(std::string_view section, std::string_view key, long fallback) const;

    void set(std::string_view section, std::string_view key, std::string_view value);
    void remove(std::string_view section, std::string_view key);

    std::string text() const;
    // Writes to a temporary file beside `path` (or beside the file a link at `path` leads to)
    // and renames it into place, keeping the file's permissions; an empty string on success,
    // otherwise one sentence saying what failed.
    [[nodiscard]] std::string save(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string raw;
        std::string section;  // lower-cased name of the section the line belongs to
        std::string key;      // lower-cased key, empty for headers, comments and blank lines
        bool header = false;
    };
    std::optional<std::size_t> indexOf(std::string_view section, std::string_view key) const;
    std::string byteOrderMark_;
    std::vector<Line> lines_;
};

}  // namespace tq58n::ini
