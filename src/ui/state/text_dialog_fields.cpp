/*
 * Helpers on the dialog's fields: which parts each mode shows, removing accelerator suffixes from
 * the system button texts, and cutting text to a number of UTF-8 characters.
 */
#include "ui/state/text_dialog_fields.h"

#include <array>

namespace tq58n::ui {

DialogParts visibleParts(const TextDialogFields& fields) {
    DialogParts parts;
    switch (fields.mode) {
        case DialogMode::Name:
            parts.editField = true;
            parts.message = true;
            break;
        case DialogMode::XyPair:
            parts.numberFields = true;
            parts.relativeChoice = true;
            break;
        case DialogMode::ManualLift:
        case DialogMode::LiftTest:
            parts.editField = true;
            parts.liftValue = true;
            // Only ManualLift shows these, so they vanish once the test switches the mode to
            // LiftTest.
            parts.testButton = fields.mode == DialogMode::ManualLift;
            parts.stepAreas = fields.mode == DialogMode::ManualLift;
            break;
        case DialogMode::List:
            parts.editField = true;
            parts.list = true;
            parts.listDropDown = fields.list.size() > 1;
            break;
        case DialogMode::AutoLift:
            parts.instructions = true;
            break;
        case DialogMode::Question:
            parts.message = true;
            break;
    }
    return parts;
}

std::string withoutAcceleratorSuffix(std::string_view text) {
    std::string result(text);
    for (const std::string_view suffix : std::array<std::string_view, 2>{"(&Y)", "(&N)"}) {
        // Each search restarts from the beginning after an erase, so every occurrence is removed.
        for (auto at = result.find(suffix); at != std::string::npos; at = result.find(suffix)) {
            result.erase(at, suffix.size());
        }
    }
    return result;
}

// A negative limit also leaves the text whole.
std::string limitCharacters(std::string_view text, int limit) {
    if (limit <= 0) return std::string(text);
    int characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Only lead bytes are counted, so a character's continuation bytes are kept. Example: "aé
        // b" with limit 2 counts 'a' and 'é', then stops at ' ', giving "aé".
        if (!continuation && characters++ == limit) break;
    }
    return std::string(text.substr(0, end));
}

}  // namespace tq58n::ui
