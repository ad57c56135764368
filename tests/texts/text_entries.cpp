/*
 * Turns every text of a TextTables into a key and a pointer to that text, in loading order, and
 * renders a table as "key=text" lines for whole-table comparisons. The pointers point into the
 * table passed by reference, so they are valid only while that table lives. describe takes its
 * table by value, so its pointers point into its own copy.
 */
#include "texts/text_entries.h"

namespace tq58n::texts::test {
namespace {

// N comes from the array type, so each family yields keys prefix0 up to prefix(N-1); a
// three-element menuStr gives menu_str0, menu_str1 and menu_str2.
template <std::size_t N>
void addFamily(std::vector<TextEntry>& entries, std::array<std::string, N>& family,
               const std::string& prefix) {
    for (std::size_t i = 0; i < N; ++i) entries.push_back({prefix + std::to_string(i), &family[i]});
}

}  // namespace

std::vector<TextEntry> textEntries(TextTables& t) {
    std::vector<TextEntry> entries;
    addFamily(entries, t.typeStr, "type_str");
    addFamily(entries, t.btOrderStr, "bt_order_str");
    addFamily(entries, t.upgradeStr, "upgrade_str");
    addFamily(entries, t.capInputStr, "cap_input_str");
    addFamily(entries, t.macroStr, "macro_str");
    addFamily(entries, t.macroBtStr, "macro_bt_str");
    addFamily(entries, t.mouseStr, "mouse_str");
    addFamily(entries, t.buttonStr, "button_str");
    addFamily(entries, t.buttonTipStr, "button_tip_str");
    addFamily(entries, t.msgStr, "msg_str");
    addFamily(entries, t.classStr, "class_str");
    entries.push_back({"adjust_dpi_str", &t.adjustDpiStr});
    entries.push_back({"record_key_tip_str", &t.recordKeyTipStr});
    addFamily(entries, t.adjustLiftStr, "adjust_lift_str");
    entries.push_back({"record_option_str", &t.recordOptionStr});
    entries.push_back({"macro_edit_bt_str", &t.macroEditBtStr});
    entries.push_back({"record_move_str1", &t.recordMoveStr1});
    entries.push_back({"record_move_str2", &t.recordMoveStr2});
    entries.push_back({"hotkey_str", &t.hotkeyStr});
    entries.push_back({"hotkey_tip_str", &t.hotkeyTipStr});
    entries.push_back({"hotkey_modify_str", &t.hotkeyModifyStr});
    entries.push_back({"end_str", &t.endStr});
    entries.push_back({"macro_editor_cap_str", &t.macroEditorCapStr});
    entries.push_back({"profile_str", &t.profileStr});
    entries.push_back({"launch_str", &t.launchStr});
    addFamily(entries, t.menuStr, "menu_str");
    entries.push_back({"version_str", &t.versionStr});
    entries.push_back({"firmware_str", &t.firmwareStr});
    // Consumer names stop at the first kTableEnd usage, so entries at and after the marker are not
    // listed.
    for (std::size_t i = 0; i < t.consumerKeys.size(); ++i) {
        if (t.consumerKeys[i].usage == ConsumerKey::kTableEnd) break;
        entries.push_back({"consumer_key_str" + std::to_string(i), &t.consumerKeys[i].name});
    }
    return entries;
}

std::vector<std::string> describe(TextTables tables) {
    std::vector<std::string> lines;
    for (const auto& entry : textEntries(tables)) lines.push_back(entry.key + "=" + *entry.text);
    // Every usage code is also listed, including the marker and anything after it. Tables with
    // equal names but different usages, or a marker in another place, still differ.
    for (const auto& key : tables.consumerKeys)
        lines.push_back("usage " + std::to_string(key.usage));
    return lines;
}

}  // namespace tq58n::texts::test
