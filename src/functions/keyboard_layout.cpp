/*
 * Reads keyboard.ini through IniDocument into a KeyboardLayout: the SET section gives scale and
 * origin, then sections "KEY 1" to "KEY 140" are visited in order and each present one becomes a
 * key. Geometry is scaled and clamped, labels get line breaks or, for media keys, translated
 * names, and a missing HID usage is derived from the key's scan code.
 */
#include "functions/keyboard_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "functions/key_vocabulary.h"
#include "functions/scan_code_table.h"
#include "ini/private_profile.h"
#include "ini/read_buffer.h"

namespace tq58n::functions {
namespace {

constexpr std::string_view kSetSection = "SET";
constexpr std::string_view kDefaultScaleText = "0.87";
constexpr std::size_t kMaxNameCharacters = 200;
// The hit rectangle adds position, size and origin: keeping each within this bound keeps those
// sums within int whatever numbers the file holds.
constexpr long kCoordinateLimit = 1L << 28;

// Non-finite values give 0 and others are clamped to plus or minus 2^28, so 1e12 becomes 268435456
// before the cast.
int clampCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(-kCoordinateLimit),
                                       static_cast<double>(kCoordinateLimit)));
}

// The scale is a decimal fraction with '.' whatever the user's locale; what does not parse
// reads as 0.
double parseScale(std::string_view text) {
    // from_chars accepts no leading '+', so it is dropped here; text after the number is ignored,
    // so "0.9x" reads as 0.9.
    if (text.starts_with('+')) text.remove_prefix(1);
    double scale = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (result.ec != std::errc() || !std::isfinite(scale)) return 0;
    return scale;
}

std::string withLineBreaks(std::string name) {
    // Each two-character backslash-n becomes a line feed, and the search resumes after the
    // inserted character.
    for (auto at = name.find("\\n"); at != std::string::npos; at = name.find("\\n", at + 1)) {
        name.replace(at, 2, "\n");
    }
    return name;
}

class KeySection {
public:
    KeySection(const ini::IniDocument& file, int number, double scale)
        : file_(file), name_("KEY " + std::to_string(number)), scale_(scale) {}

    std::string text(std::string_view key) const {
        return file_.getString(name_, key, ini::kAbsent);
    }
    int integer(std::string_view key) const {
        return static_cast<int>(file_.getInt(name_, key, 0));
    }
    // Truncated toward zero after scaling.
    int scaled(std::string_view key) const {
        // Width 60 at scale 0.87 gives 52.2, cut to 52; -7 gives -6.09, cut to -6.
        return clampCoordinate(
            std::trunc(static_cast<double>(file_.getInt(name_, key, 0)) * scale_));
    }

private:
    const ini::IniDocument& file_;
    std::string name_;
    double scale_;
};

}  // namespace

KeyboardLayout LoadKeyboardLayout(const std::filesystem::path& keyboardIni,
                                  const texts::TextTables& texts) {
    const ini::IniDocument file = ini::IniDocument::load(keyboardIni);
    KeyboardLayout layout;
    layout.scale = parseScale(file.getString(kSetSection, "scale", kDefaultScaleText));
    layout.originX = clampCoordinate(static_cast<double>(file.getInt(kSetSection, "x", 0)));
    layout.originY = clampCoordinate(static_cast<double>(file.getInt(kSetSection, "y", 0)));

    for (int n = 1; n <= KeyboardLayout::kSectionsRead; ++n) {
        if (layout.keys.size() >= KeyboardLayout::kMaxKeys) break;
        const KeySection section(file, n, layout.scale);
        std::string name = section.text("name");
        const int chwcode = section.integer("chwcode");
        // Sections need not be numbered without gaps: one without name and media usage is none.
        if (name == ini::kAbsent && chwcode == 0) continue;

        KeyboardKey key;
        key.chwcode = chwcode;
        key.modify = section.integer("modify");
        key.code = section.integer("code");
        key.x = section.scaled("x");
        key.y = section.scaled("y");
        key.width = section.scaled("width");
        key.height = section.scaled("height");
        key.smallFont = section.integer("small_font");
        key.hwcode = section.integer("hwcode");
        key.name = withLineBreaks(ini::cutToCharacters(std::move(name), kMaxNameCharacters));
        // A media key's label is replaced by the consumer name, empty when that usage is unlisted;
        // other keys without hwcode take the usage mapped from their scan code, 0 when none
        // matches.
        if (key.chwcode != 0) {
            key.name = ConsumerName(texts, key.chwcode);
        } else if (key.hwcode == 0) {
            key.hwcode = UsageFromScanCode(key.code);
        }

        // Extents are measured before the origin is added: x 10 and width 52 give at least 63.
        layout.extentX = std::max(layout.extentX, key.x + key.width + 1);
        layout.extentY = std::max(layout.extentY, key.y + key.height + 1);
        // The hit rectangle is the key shifted by the origin and pulled in by 5 on the right and
        // bottom: x 10, width 52, originX 20 give left 30, right 77.
        key.hit = {key.x + layout.originX, key.y + layout.originY,
                   key.x + key.width - 5 + layout.originX, key.y + key.height - 5 + layout.originY};
        layout.keys.push_back(std::move(key));
    }
    return layout;
}

}  // namespace tq58n::functions
