/*
 * Turns the words of a button command into a ButtonAssignment, a MacroFunction or an error text,
 * and lists the words shell completion can offer. Every comparison goes through normalised, so
 * case, spaces, hyphens and underscores never matter. parseFunctionWords picks a case by the first
 * word and its word count, and hands key chords to keyFunction (modifiers joined by '+', one key
 * found by parseKeyUsage) and media keys to mediaFunction. keyWords, modifierWords and mediaWords
 * draw on the same key table, alias map, modifier list and consumer-key table that the parsers
 * search.
 */
#include "cli/function_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "cli/parse.h"
#include "functions/key_vocabulary.h"

namespace tq58n::cli {
namespace {

using functions::ButtonAssignment;
namespace type = functions::type;

// Drops separators and lowers ASCII case: "Caps_Lock" gives "capslock" and "dpi-firekey" gives
// "dpifirekey". That is why the verbs below are compared without hyphens.
std::string normalised(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

constexpr std::uint8_t byte(int value) {
    return static_cast<std::uint8_t>(value);
}

// Spellings people type for keys whose names in the key table are symbols or long.
const std::map<std::string, int>& keyAliases() {
    // Built once, on first use. parseKeyUsage searches the key table before this map, so a table
    // name wins over an alias with the same spelling.
    static const std::map<std::string, int> aliases{
        {"return", 40},    {"escape", 41},    {"bksp", 42},       {"minus", 45},
        {"caret", 46},     {"at", 47},        {"semicolon", 51},  {"colon", 52},
        {"comma", 54},     {"period", 55},    {"dot", 55},        {"slash", 56},
        {"capslock", 57},  {"prtsc", 70},     {"ins", 73},        {"pgup", 75},
        {"del", 76},       {"pgdn", 78},      {"right", 79},      {"left", 80},
        {"down", 81},      {"up", 82},        {"menu", 101},      {"app", 101},
        {"hankaku", 53},   {"zenkaku", 53},   {"henkan", 138},    {"muhenkan", 139},
        {"katakana", 136}, {"hiragana", 136}, {"backslash", 137}, {"yen", 137},
        {"ro", 135},
    };
    return aliases;
}

struct ModifierName {
    std::string_view name;
    std::uint8_t bit;
};
// Several spellings share one bit. The order matters only for the order in which modifierWords
// lists them.
constexpr std::array<ModifierName, 12> kModifiers{{{"ctrl", 0x01},
                                                   {"shift", 0x02},
                                                   {"alt", 0x04},
                                                   {"win", 0x08},
                                                   {"super", 0x08},
                                                   {"meta", 0x08},
                                                   {"rctrl", 0x10},
                                                   {"rightctrl", 0x10},
                                                   {"rshift", 0x20},
                                                   {"rightshift", 0x20},
                                                   {"ralt", 0x40},
                                                   {"rwin", 0x80}}};

std::optional<std::uint8_t> modifierBit(std::string_view word) {
    const std::string key = normalised(word);
    for (const auto& m : kModifiers) {
        if (key == m.name) return m.bit;
    }
    return std::nullopt;
}

// words[0] is the verb and words[1] the whole chord. A lone "+" passes the trailing-'+' check, so
// it can still name a key.
FunctionWordsResult keyFunction(const std::vector<std::string>& words) {
    if (words.size() != 2)
        return std::string("Give the key as one word, for example ctrl+shift+a.");
    if (words[1].size() > 1 && words[1].ends_with('+')) {
        return "'" + words[1] + "' ends with '+': name the key after it.";
    }
    std::uint8_t modifiers = 0;
    int usage = 0;
    std::string_view rest = words[1];
    while (!rest.empty()) {
        // The search starts at 1 so that a part beginning with '+' keeps it. For "ctrl+a" the
        // first part is "ctrl" and the rest is "a".
        const auto plus = rest.find('+', 1);
        const std::string_view part = rest.substr(0, plus);
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        // A modifier word is a modifier unless a key is already set and it is the last part. So
        // "ctrl+shift+a" gives modifiers 0x03, "shift" alone gives 0x02 with key 0, and "a+shift"
        // fails as two keys.
        if (const auto bit = modifierBit(part); bit && (usage == 0 || !rest.empty())) {
            modifiers |= *bit;
            continue;
        }
        if (usage != 0) return "'" + words[1] + "' names more than one key.";
        usage = parseKeyUsage(part);
        // Rejecting zero too keeps usage 0 meaning no key yet in the check above.
        if (usage <= 0) return "'" + std::string(part) + "' is not a key tq58nctl knows.";
    }
    // The modifier bits go in the first data byte and the key usage in the second.
    return ButtonAssignment{type::kKeyboard, modifiers, byte(usage), 0};
}

// The words after "media" are joined with no space, so "volume up" and "volumeup" read the same.
FunctionWordsResult mediaFunction(const std::vector<std::string>& words,
                                  const texts::TextTables& texts) {
    if (words.size() < 2) return std::string("Name the media key, for example media mute.");
    std::string wanted;
    for (std::size_t i = 1; i < words.size(); ++i) wanted += words[i];
    const std::string key = normalised(wanted);
    int usage = -1;
    // A number from 1 to 0xFFF is taken as the usage itself. The table loop then stops at once,
    // and so do the aliases.
    if (const auto number = parseNumber(wanted, 1, 0xFFF)) usage = static_cast<int>(*number);
    for (const auto& entry : texts.consumerKeys) {
        // Stops at the first match or at the table's end marker.
        if (usage >= 0 || entry.usage == texts::ConsumerKey::kTableEnd) break;
        if (normalised(entry.name) == key) usage = entry.usage;
    }
    const std::map<std::string, int> aliases{
        {"volumeup", 0xE9}, {"volumedown", 0xEA}, {"next", 0xB5},        {"previous", 0xB6},
        {"prev", 0xB6},     {"browser", 0x223},   {"calculator", 0x192}, {"playpause", 0xCD}};
    if (const auto alias = aliases.find(key); usage < 0 && alias != aliases.end()) {
        usage = alias->second;
    }
    if (usage < 0) return "'" + wanted + "' is not a media key tq58nctl knows.";
    // The usage is split low byte first: 0x223 gives 0x23 then 0x02.
    return ButtonAssignment{type::kMultimedia, byte(usage & 0xFF), byte(usage >> 8), 0};
}

// DPI in steps of 50 from 50 to 12700, stored as the step count: 800 gives 16. Neither 0 nor 255
// can result, though lockx and locky use them.
std::optional<std::uint8_t> firekeyStep(const std::string& text) {
    const auto dpi = parseNumber(text, 50, 254 * 50);
    if (!dpi || *dpi % 50 != 0) return std::nullopt;
    return byte(static_cast<int>(*dpi / 50));
}

}  // namespace

// A number counts only when it has more than one character, so single digits resolve through the
// key table by name. After the table come the aliases; -1 means unknown or empty.
int parseKeyUsage(std::string_view name) {
    if (name.empty()) return -1;
    if (const auto number = parseNumber(name, 1, 255); number && name.size() > 1) {
        return static_cast<int>(*number);
    }
    const std::string key = normalised(name);
    for (const auto& entry : functions::keyNameTable()) {
        if (normalised(entry.name) == key) return entry.usage;
    }
    if (const auto alias = keyAliases().find(key); alias != keyAliases().end()) {
        return alias->second;
    }
    return -1;
}

// Each case needs its own word count. A known verb with the wrong count falls through to the final
// error, except "key" and "media", which check counts themselves.
FunctionWordsResult parseFunctionWords(const std::vector<std::string>& words,
                                       const texts::TextTables& texts) {
    if (words.empty()) return std::string("Name the function to assign.");
    const std::string verb = normalised(words[0]);
    const auto argument = [&](std::size_t i) {
        return i < words.size() ? normalised(words[i]) : std::string();
    };
    const bool single = words.size() == 1;
    const bool pair = words.size() == 2;

    if (verb == "default" && single) return ButtonAssignment{type::kDefault, 0, 0, 0};
    if (verb == "none" && single) return ButtonAssignment{type::kNoFunction, 0, 0, 0};
    if (verb == "launch" && single) return ButtonAssignment{type::kHidKey2, 1, 0, 0};
    if (verb == "profileswitch" && single) return ButtonAssignment{type::kProfileSwitch, 0, 0, 0};
    // These put 255 in one axis and 0 in the other, values firekeyStep never returns.
    if (verb == "lockx" && single) return ButtonAssignment{type::kDpiFirekey, 0, 255, 0};
    if (verb == "locky" && single) return ButtonAssignment{type::kDpiFirekey, 255, 0, 0};
    if (verb == "mouse" && pair) {
        const std::map<std::string, std::uint8_t> bits{{"left", functions::mouse_bit::kLeft},
                                                       {"right", functions::mouse_bit::kRight},
                                                       {"middle", functions::mouse_bit::kMiddle},
                                                       {"back", functions::mouse_bit::kBackward},
                                                       {"forward", functions::mouse_bit::kForward}};
        if (const auto bit = bits.find(argument(1)); bit != bits.end()) {
            return ButtonAssignment{type::kMouse, bit->second, 0, 0};
        }
        return std::string("mouse takes left, right, middle, back or forward.");
    }
    if (verb == "scroll" && pair && (argument(1) == "up" || argument(1) == "down")) {
        // Scroll uses the mouse type with no button bits: 1 for up, 255 for down.
        return ButtonAssignment{type::kMouse, 0, byte(argument(1) == "up" ? 1 : 255), 0};
    }
    if (verb == "tilt" && pair && (argument(1) == "left" || argument(1) == "right")) {
        const int builtIn =
            argument(1) == "left" ? functions::kBuiltInTiltLeft : functions::kBuiltInTiltRight;
        // A tilt is stored as a built-in macro number under the macro firekey type, with the
        // built-in marker in the fourth byte.
        return ButtonAssignment{type::kMacroFirekey, byte(builtIn), 0, functions::kBuiltInMarker};
    }
    if (verb == "key") return keyFunction(words);
    if (verb == "media") return mediaFunction(words, texts);
    if (verb == "dpi" && pair) {
        const std::map<std::string, std::uint8_t> types{{"up", type::kDpiUp},
                                                        {"down", type::kDpiDown},
                                                        {"loop", type::kDpiLoop},
                                                        {"adjust", type::kAdjustDpi}};
        if (const auto found = types.find(argument(1)); found != types.end()) {
            return ButtonAssignment{found->second, 0, 0, 0};
        }
        return std::string("dpi takes up, down, loop or adjust.");
    }
    // The X and Y words are not normalised; firekeyStep parses them as numbers.
    if (verb == "dpifirekey" && words.size() == 3) {
        const auto x = firekeyStep(words[1]);
        const auto y = firekeyStep(words[2]);
        if (!x || !y) return std::string("dpi-firekey takes X and Y in DPI, multiples of 50.");
        return ButtonAssignment{type::kDpiFirekey, *x, *y, 0};
    }
    // The four bytes go in as given, the first one being the function type.
    if (verb == "raw" && words.size() == 5) {
        std::array<std::uint8_t, 4> bytes{};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto value = parseNumber(words[i + 1], 0, 255);
            if (!value) return "'" + words[i + 1] + "' is not a byte value (0 to 0xff).";
            bytes[i] = byte(static_cast<int>(*value));
        }
        return ButtonAssignment{bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    // Gives a MacroFunction, not an assignment. Its type stays nullopt when no mode word follows,
    // so the caller chooses it.
    if (verb == "macro" && (words.size() == 2 || words.size() == 3)) {
        const auto slot = parseNumber(words[1], 0, 79);
        if (!slot) return std::string("macro takes a slot number from 0 to 79.");
        MacroFunction macro{static_cast<int>(*slot), std::nullopt};
        if (words.size() == 3) {
            const std::map<std::string, std::uint8_t> modes{{"once", type::kMacroOnce},
                                                            {"loop", type::kMacroLoop},
                                                            {"firekey", type::kMacroFirekey}};
            const auto mode = modes.find(argument(2));
            if (mode == modes.end()) return std::string("The macro mode is once, loop or firekey.");
            macro.type = mode->second;
        }
        return macro;
    }
    return "'" + words[0] + "' with these words is not a function; see tq58nctl button --help.";
}

namespace {

// The 0x80 test keeps UTF-8 bytes away from std::isalnum, whose answer for them depends on the
// locale.
bool isAsciiAlnum(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalnum(u);
}

// A name as one plain shell word: lower case, a space between two words as '-' ("caps-lock",
// "volume+"); nullopt when it keeps a character a shell or a completion list treats specially.
std::optional<std::string> plainWord(std::string_view name) {
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            if (i > 0 && i + 1 < name.size() && isAsciiAlnum(name[i - 1]) &&
                isAsciiAlnum(name[i + 1])) {
                word += '-';
            }
        } else if (isAsciiAlnum(c)) {
            word += static_cast<char>(std::tolower(u));
        } else if (c == '-' || c == '+' || c == '/' || c == '.') {
            word += c;
        } else {
            return std::nullopt;
        }
    }
    // A word must start with a letter or digit, so a name made only of '+', '-', '/' or '.' is
    // left out.
    if (word.empty() || !isAsciiAlnum(word[0])) return std::nullopt;
    return word;
}

// A linear search that keeps the first-seen order. Duplicates arise because several names and
// aliases reduce to the same word.
void addOnce(std::vector<std::string>& words, const std::string& word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
}

}  // namespace

// Table words come first, then the aliases in the map's alphabetical order.
std::vector<std::string> keyWords() {
    std::vector<std::string> words;
    for (const auto& entry : functions::keyNameTable()) {
        // '+' joins modifiers and key: a name ending in it cannot be typed there.
        if (const auto word = plainWord(entry.name); word && !word->ends_with('+')) {
            addOnce(words, *word);
        }
    }
    for (const auto& [alias, usage] : keyAliases()) addOnce(words, alias);
    return words;
}

std::vector<std::string> modifierWords() {
    std::vector<std::string> words;
    for (const auto& modifier : kModifiers) addOnce(words, std::string(modifier.name));
    return words;
}

// Stops at the end marker, as mediaFunction's search does.
std::vector<std::string> mediaWords(const texts::TextTables& texts) {
    std::vector<std::string> words;
    for (const auto& entry : texts.consumerKeys) {
        if (entry.usage == texts::ConsumerKey::kTableEnd) break;
        if (const auto word = plainWord(entry.name)) addOnce(words, *word);
    }
    return words;
}

}  // namespace tq58n::cli
