#include "texts/language.h"

#include <string>
#include <string_view>

#include "ini/private_profile.h"
#include "ini/read_buffer.h"

namespace tq58n::texts {
namespace {

// The Windows loader reads every value into a buffer of 1000 UTF-16 units.
constexpr std::size_t kMaxCharacters = 999;

// A value cannot span lines, so a line break in a text is written as the two characters
// backslash-r or backslash-n (the upgrade messages carry "\r\n").
std::string withLineBreaks(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && (next == 'n' || next == 'r')) {
            text += next == 'n' ? '\n' : '\r';
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

class SectionReader {
public:
    SectionReader(const ini::IniDocument& file, int languageId)
        : file_(file), section_(std::to_string(languageId)) {}

    // Rule R: replace when present, even with an empty value.
    void replace(std::string& entry, const std::string& key) const {
        if (auto value = read(key)) entry = std::move(*value);
    }
    // Rule A: always assigned; an absent key yields the fallback.
    void assign(std::string& entry, const std::string& key, std::string_view fallback) const {
        auto value = read(key);
        entry = value ? std::move(*value) : std::string(fallback);
    }
    // Rule N: replace only with a non-empty value.
    void replaceNonEmpty(std::string& entry, const std::string& key) const {
        if (auto value = read(key); value && !value->empty()) entry = std::move(*value);
    }

    template <std::size_t N>
    void replaceFamily(std::array<std::string, N>& family, std::string_view pattern) const {
        for (std::size_t i = 0; i < N; ++i) replace(family[i], keyName(pattern, i));
    }

    static std::string keyName(std::string_view pattern, std::size_t index) {
        return std::string(pattern) + std::to_string(index);
    }

private:
    // The value, or nothing when the key is absent or literally the absent marker.
    std::optional<std::string> read(const std::string& key) const {
        auto value = file_.value(section_, key);
        if (!value || *value == ini::kAbsent) return std::nullopt;
        return withLineBreaks(ini::cutToCharacters(std::move(*value), kMaxCharacters));
    }

    const ini::IniDocument& file_;
    std::string section_;
};

}  // namespace

void LoadLanguage(TextTables& tables, int languageId, const std::filesystem::path& languageIni) {
    const ini::IniDocument file = ini::IniDocument::load(languageIni);
    const SectionReader reader(file, languageId);

    reader.replaceFamily(tables.typeStr, "type_str");
    reader.replaceFamily(tables.btOrderStr, "bt_order_str");
    reader.replaceFamily(tables.upgradeStr, "upgrade_str");
    reader.replaceFamily(tables.capInputStr, "cap_input_str");
    reader.replaceFamily(tables.macroStr, "macro_str");
    reader.replaceFamily(tables.macroBtStr, "macro_bt_str");
    reader.replaceFamily(tables.mouseStr, "mouse_str");
    reader.replaceFamily(tables.buttonStr, "button_str");
    reader.replaceFamily(tables.buttonTipStr, "button_tip_str");
    reader.replaceFamily(tables.msgStr, "msg_str");
    reader.replaceFamily(tables.classStr, "class_str");

    reader.replace(tables.adjustDpiStr, "adjust_dpi_str");
    reader.assign(tables.recordKeyTipStr, "record_key_tip_str",
                  "Waitting for keyboard or mouse event.");
    const TextTables builtIn;
    for (std::size_t i = 0; i < tables.adjustLiftStr.size(); ++i) {
        reader.assign(tables.adjustLiftStr[i], SectionReader::keyName("adjust_lift_str", i),
                      builtIn.adjustLiftStr[i]);
    }
    reader.assign(tables.recordOptionStr, "record_option_str", "Record Option");
    reader.replaceNonEmpty(tables.macroEditBtStr, "macro_edit_bt_str");
    reader.assign(tables.recordMoveStr1, "record_move_str1", "50ms");
    reader.assign(tables.recordMoveStr2, "record_move_str2", "200ms");
    reader.replaceNonEmpty(tables.hotkeyStr, "hotkey_str");
    reader.replaceNonEmpty(tables.hotkeyTipStr, "hotkey_tip_str");
    reader.replaceNonEmpty(tables.hotkeyModifyStr, "hotkey_modify_str");
    reader.replace(tables.endStr, "end_str");
    reader.replace(tables.macroEditorCapStr, "macro_editor_cap_str");
    reader.replace(tables.profileStr, "profile_str");
    reader.replace(tables.launchStr, "launch_str");
    reader.replaceFamily(tables.menuStr, "menu_str");
    reader.replace(tables.versionStr, "version_str");
    reader.replace(tables.firmwareStr, "firmware_str");
    reader.replaceNonEmpty(tables.focusSourceStr, "focus_source_str");
    reader.replaceNonEmpty(tables.focusUnavailableStr, "focus_unavailable_str");
    reader.replaceNonEmpty(tables.bootLoaderStr, "boot_loader_str");

    // Only the named entries are translatable: the walk stops at the table's end marker.
    constexpr std::size_t kMaxConsumerKeys = 50;
    for (std::size_t i = 0; i < tables.consumerKeys.size() && i < kMaxConsumerKeys; ++i) {
        if (tables.consumerKeys[i].usage == ConsumerKey::kTableEnd) break;
        reader.replace(tables.consumerKeys[i].name, SectionReader::keyName("consumer_key_str", i));
    }
}

}  // namespace tq58n::texts
