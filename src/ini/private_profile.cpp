/*
 * Keeps every line of an INI file as a Line holding its raw text, the lower-cased section it falls
 * in and, for key lines, its lower-cased key. parse classifies the lines once; value, getString
 * and getInt find the first matching key line through indexOf's scan, set rewrites or inserts one
 * line and remove deletes lines. text joins the raw lines again, restoring a UTF-8 byte-order mark
 * only when the parsed text had one, and save hands that text to writeWholeFile.
 */
#include "ini/private_profile.h"

#include "files/whole_file.h"
#include "ini/ascii_case.h"

namespace tq58n::ini {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Strips only a matching pair: "a" and 'a' lose their quotes, while "a' and a lone quote character
// stay as they are.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument document;
    if (text.starts_with(kUtf8ByteOrderMark)) {
        document.byteOrderMark_ = kUtf8ByteOrderMark;
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::string section;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Dropping one CR handles CRLF files; since text ends every line with LF only, a saved
        // file has LF line ends.
        if (raw.ends_with('\r')) raw.remove_suffix(1);

        Line line{std::string(raw), section, {}, false};
        const std::string_view content = trim(raw);
        // A line starting with '[' is a header even if it holds '='; without ']' the rest of the
        // line is the name, and "[ Key 1 ]" gives section "key 1". Lines before any header belong
        // to section "".
        if (content.starts_with('[')) {
            const auto close = content.find(']');
            const auto name = content.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            section = asciiLower(trim(name));
            line.section = section;
            line.header = true;
        } else if (const auto equals = content.find('=');
                   equals != std::string_view::npos && !content.starts_with(';')) {
            // A line counts as a key only when it has '=' and does not start with ';'; the key is
            // the trimmed, lower-cased text before the first '='.
            line.key = asciiLower(trim(content.substr(0, equals)));
        }
        document.lines_.push_back(std::move(line));
    }
    return document;
}

IniDocument IniDocument::load(const std::filesystem::path& path) {
    const files::WholeFile file = files::readRegularFile(path, kLargestIniFile);
    if (!file.ok()) return {};
    return parse(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

std::optional<std::size_t> IniDocument::indexOf(std::string_view section,
                                                std::string_view key) const {
    const std::string wantedSection = asciiLower(trim(section));
    const std::string wantedKey = asciiLower(trim(key));
    if (wantedKey.empty()) return std::nullopt;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (!line.header && line.key == wantedKey && line.section == wantedSection) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto index = indexOf(section, key);
    if (!index) return std::nullopt;
    const std::string_view raw = lines_[*index].raw;
    // Everything after the first '=' is the value, so path = "a=b" gives a=b.
    return std::string(unquote(trim(raw.substr(raw.find('=') + 1))));
}

std::string IniDocument::getString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
    auto found = value(section, key);
    return found ? std::move(*found) : std::string(fallback);
}

long IniDocument::getInt(std::string_view section, std::string_view key, long fallback) const {
    const auto found = value(section, key);
    // An empty value reads as the fallback too, as the Windows integer reader does.
    if (!found || found->empty()) return fallback;
    std::string_view digits = *found;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    long result = 0;
    // Reading stops at the first non-digit, so "12px" gives 12 and "-" gives 0; "2147483648" hits
    // the limit at its last digit, since 214748364 exceeds (2147483647 - 8) / 10, and yields
    // 2147483647, or -2147483647 with a minus sign.
    for (const char c : digits) {
        if (c < '0' || c > '9') break;
        // Saturate rather than overflow on absurdly long digit strings.
        if (result > (2147483647L - (c - '0')) / 10) return negative ? -2147483647L : 2147483647L;
        result = result * 10 + (c - '0');
    }
    return negative ? -result : result;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string wantedSection = asciiLower(trim(section));
    const std::string wantedKey = asciiLower(trim(key));
    // The line is rebuilt from the trimmed key in its given case and the value exactly as passed,
    // so a replaced line loses its spacing and quotes.
    const std::string written = std::string(trim(key)) + "=" + std::string(value);
    if (const auto existing = indexOf(section, key)) {
        lines_[*existing].raw = written;
        return;
    }
    // After the last line that belongs to the section, or a new section at the end.
    std::optional<std::size_t> insertAt;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Only headers and key lines move the insertion point, so a new key lands right after the
        // section's last key, ahead of trailing comments and blank lines; if the section appears
        // twice, after its last appearance.
        if (lines_[i].section == wantedSection && (lines_[i].header || !lines_[i].key.empty())) {
            insertAt = i + 1;
        }
    }
    Line line{written, wantedSection, wantedKey, false};
    if (insertAt) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAt), std::move(line));
        return;
    }
    // A missing section is appended with its trimmed name in the caller's case.
    lines_.push_back(Line{"[" + std::string(trim(section)) + "]", wantedSection, {}, true});
    lines_.push_back(std::move(line));
}

void IniDocument::remove(std::string_view section, std::string_view key) {
    const std::string wantedSection = asciiLower(trim(section));
    const std::string wantedKey = asciiLower(trim(key));
    // Unlike lookups, this removes every matching line, duplicates included.
    std::erase_if(lines_, [&](const Line& line) {
        return !line.header && line.section == wantedSection && line.key == wantedKey;
    });
}

std::string IniDocument::text() const {
    std::string result = byteOrderMark_;
    for (const Line& line : lines_) {
        result += line.raw;
        result += '\n';
    }
    return result;
}

std::string IniDocument::save(const std::filesystem::path& path) const {
    return files::writeWholeFile(path, text());
}

}  // namespace tq58n::ini
