// The FUNCTION words of the button verb.

#include "cli/function_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace tq58n::test {
namespace {

using functions::ButtonAssignment;
using ::testing::IsSupersetOf;

// Each case pairs the words with the four fields they must produce; "Ctrl+A" and "ctrl+shift+a"
// give modifier bits 0x01 and 0x03 with key 4, so case makes no difference and each modifier sets
// its own bit.
TEST(FunctionWords, TurnsWordsIntoAssignments) {
    const texts::TextTables texts;
    const struct {
        std::vector<std::string> words;
        ButtonAssignment assignment;
    } cases[] = {
        {{"default"}, {0, 0, 0, 0}},
        {{"none"}, {1, 0, 0, 0}},
        {{"mouse", "back"}, {4, 8, 0, 0}},
        {{"mouse", "forward"}, {4, 16, 0, 0}},
        {{"scroll", "down"}, {4, 0, 255, 0}},
        {{"tilt", "right"}, {10, 10, 0, 255}},
        {{"key", "ctrl+shift+a"}, {5, 0x03, 4, 0}},
        {{"key", "Ctrl+A"}, {5, 0x01, 4, 0}},
        {{"key", "f5"}, {5, 0, 62, 0}},
        {{"key", "ctrl"}, {5, 0x01, 0, 0}},
        {{"key", "rctrl+ralt+del"}, {5, 0x50, 76, 0}},
        {{"key", "caps lock"}, {5, 0, 57, 0}},
        {{"key", "keypad-1"}, {5, 0, 89, 0}},
        {{"key", "1"}, {5, 0, 30, 0}},
        {{"key", "0x87"}, {5, 0, 0x87, 0}},
        {{"key", "up"}, {5, 0, 82, 0}},
        {{"media", "mute"}, {6, 0xE2, 0, 0}},
        {{"media", "volume", "+"}, {6, 0xE9, 0, 0}},
        {{"media", "web-browser"}, {6, 0x23, 0x02, 0}},
        {{"media", "0x22A"}, {6, 0x2A, 0x02, 0}},
        {{"dpi", "loop"}, {14, 0, 0, 0}},
        {{"dpi", "adjust"}, {21, 0, 0, 0}},
        {{"dpi-firekey", "400", "800"}, {15, 8, 16, 0}},
        {{"lock-x"}, {15, 0, 255, 0}},
        {{"lock-y"}, {15, 255, 0, 0}},
        {{"profile-switch"}, {17, 0, 0, 0}},
        {{"launch"}, {3, 1, 0, 0}},
        {{"raw", "26", "0x10", "2", "3"}, {26, 16, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto result = cli::parseFunctionWords(c.words, texts);
        // The message is built only when the assertion fails, and the result then holds the error
        // text.
        ASSERT_TRUE(std::holds_alternative<ButtonAssignment>(result))
            << c.words[0] << ": " << std::get<std::string>(result);
        EXPECT_EQ(std::get<ButtonAssignment>(result), c.assignment) << c.words.back();
    }
}

TEST(FunctionWords, RefusesWhatItCannotMean) {
    const texts::TextTables texts;
    // Each list must give the error string: an empty list, an unknown word, a missing or extra
    // value, 425 or 0 as a dpi, too few raw numbers, or a word after default.
    const std::vector<std::vector<std::string>> bad{
        {},
        {"mouse", "sideways"},
        {"key", "a+b"},
        {"key", "ctrl+"},
        {"key", "ctrl", "a"},
        {"media"},
        {"dpi-firekey", "425", "800"},
        {"dpi-firekey", "0", "800"},
        {"raw", "1", "2"},
        {"default", "now"},
        {"teleport"},
    };
    for (const auto& words : bad) {
        EXPECT_TRUE(std::holds_alternative<std::string>(cli::parseFunctionWords(words, texts)))
            << (words.empty() ? "(nothing)" : words.back());
    }
}

// The words offered to a shell agree with the parser: each of them, with an example of what
// follows it, is understood.
TEST(FunctionWords, EveryWordOfferedForCompletionParses) {
    const texts::TextTables texts;
    // A word list parses when the result is anything but the error string.
    const auto parses = [&](const std::vector<std::string>& words) {
        return !std::holds_alternative<std::string>(cli::parseFunctionWords(words, texts));
    };
    const auto split = [](std::string_view list) {
        std::vector<std::string> words;
        std::istringstream in{std::string(list)};
        // Words are split at whitespace, so each list is one string of words separated by spaces.
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    };
    // The words followed by free values rather than by words of a fixed set.
    const std::map<std::string_view, std::vector<std::string>> examples{
        {"key", {"a"}},   {"media", {"mute"}},           {"dpi-firekey", {"400", "800"}},
        {"macro", {"3"}}, {"raw", {"1", "2", "3", "4"}},
    };
    // Each completion form is tried with its own word: a form with no fixed next words must parse
    // alone or with its example values, and a form with next words must parse with each of them.
    for (const auto& form : cli::kFunctionWordForms) {
        std::vector<std::string> words{std::string(form.word)};
        if (const auto example = examples.find(form.word); example != examples.end()) {
            words.insert(words.end(), example->second.begin(), example->second.end());
        }
        if (form.next.empty()) {
            EXPECT_TRUE(parses(words)) << form.word;
        }
        for (const auto& next : split(form.next)) {
            EXPECT_TRUE(parses({std::string(form.word), next})) << form.word << " " << next;
        }
    }
    // Each macro mode word must follow a macro number.
    for (const auto& mode : split(cli::kMacroModeWords)) {
        EXPECT_TRUE(parses({"macro", "3", mode})) << mode;
    }
    // Every key word must parse alone and with ctrl+ in front, and every modifier must parse
    // combined with a.
    for (const auto& key : cli::keyWords()) {
        EXPECT_TRUE(parses({"key", key})) << key;
        EXPECT_TRUE(parses({"key", "ctrl+" + key})) << key;
    }
    for (const auto& modifier : cli::modifierWords()) {
        EXPECT_TRUE(parses({"key", modifier + "+a"})) << modifier;
    }
    for (const auto& media : cli::mediaWords(texts)) EXPECT_TRUE(parses({"media", media})) << media;

    // Both spellings, caps-lock and capslock, must be offered for completion.
    EXPECT_THAT(cli::keyWords(), IsSupersetOf({"a", "f12", "caps-lock", "keypad-1", "capslock"}));
    EXPECT_THAT(cli::mediaWords(texts), IsSupersetOf({"mute", "volume+", "play/pause"}));
}

}  // namespace
}  // namespace tq58n::test
