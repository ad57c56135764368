/*
 * Renders a configuration model and the mouse's identity either as ordered JSON or as aligned
 * terminal text, and supplies the button labels that both share. buttonText picks a label: the
 * name of the macro slot the button's assignment runs, otherwise the button's stored text.
 * buttonTextWithMode adds the macro mode only when that name took over. Both renderers walk every
 * profile up to kProfileCount and every button up to kButtonCount, disabled profiles included.
 */
#include "cli/configuration_view.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "cli/hex.h"
#include "cli/parse.h"
#include "functions/button_names.h"
#include "macro/macro_slot_lookup.h"
#include "macro/macro_step.h"

namespace tq58n::cli {
namespace {

using json = nlohmann::ordered_json;

// Levels are stored as steps, and each axis is converted by stepToDpi. Every entry of model.dpi is
// listed, including levels at or past dpiLevelCount.
json levelsJson(const config::ConfigurationModel& model) {
    json levels = json::array();
    for (const auto& level : model.dpi) {
        levels.push_back({{"x", config::stepToDpi(level.x)}, {"y", config::stepToDpi(level.y)}});
    }
    return levels;
}

// index is used unchecked, so it must be below kProfileCount. p1 to p3 are the raw assignment
// parameters, and text is the label buttonText picks.
json profileJson(const config::ConfigurationModel& model, int index,
                 const texts::TextTables& texts) {
    const auto& profile = model.profiles[static_cast<std::size_t>(index)];
    json buttons = json::array();
    for (int b = 0; b < functions::kButtonCount; ++b) {
        const auto& slot = profile.buttons[static_cast<std::size_t>(b)];
        buttons.push_back({{"index", b},
                           {"name", functions::buttonName(texts, b)},
                           {"type", slot.assignment.type},
                           {"p1", slot.assignment.p1},
                           {"p2", slot.assignment.p2},
                           {"p3", slot.assignment.p3},
                           {"text", buttonText(model, index, b)}});
    }
    // ordered_json keeps insertion order, so the keys come out in exactly this order.
    return {{"index", index},
            {"name", profile.name},
            {"enabled", !profile.disabled},
            {"colour",
             {{"red", profile.colour.red},
              {"green", profile.colour.green},
              {"blue", profile.colour.blue}}},
            {"buttons", std::move(buttons)}};
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

// Key names may carry a line break (the kana key's two labels).
std::string oneLine(std::string text) {
    // For example, a key labelled "A\nB" prints as "A/B", which keeps each button on one row.
    std::replace(text.begin(), text.end(), '\n', '/');
    return text;
}

}  // namespace

// A named slot wins: when the assignment runs slot s and that slot's name is not empty, the name
// is shown. An unnamed slot or an assignment that runs no macro falls back to the button's own
// text.
std::string buttonText(const config::ConfigurationModel& model, int profile, int button) {
    const auto& slot =
        model.profiles[static_cast<std::size_t>(profile)].buttons[static_cast<std::size_t>(button)];
    if (const auto s = macro::slotRunBy(model.macroSlots, slot.assignment)) {
        const auto& name = model.macroSlots[static_cast<std::size_t>(*s)].name;
        if (!name.empty()) return name;
    }
    return slot.text;
}

std::string buttonTextWithMode(const config::ConfigurationModel& model,
                               const texts::TextTables& texts, int profile, int button) {
    const auto& assignment = model.profiles[static_cast<std::size_t>(profile)]
                                 .buttons[static_cast<std::size_t>(button)]
                                 .assignment;
    const std::string text = buttonText(model, profile, button);
    // The mode is added only when a macro is run and its name replaced the stored text. If no
    // macro runs, or the name equals the stored text, the text is returned unchanged.
    if (!macro::slotRunBy(model.macroSlots, assignment) ||
        text == model.profiles[static_cast<std::size_t>(profile)]
                    .buttons[static_cast<std::size_t>(button)]
                    .text) {
        return text;
    }
    return text + " (" + macroModeLabel(texts, assignment.type) + ")";
}

std::string macroModeLabel(const texts::TextTables& texts, std::uint32_t type) {
    // Subtracting kMacroOnce makes once offset 0. Once therefore reads buttonStr[15], and the two
    // following types read 16 and 17.
    constexpr std::size_t kOnceLabel = 15;  // then loop and firekey
    return texts.buttonStr[kOnceLabel + (macro::MacroType(type) - macro::kMacroOnce)];
}

std::string buttonDisplayName(const texts::TextTables& texts, int button) {
    // Buttons with no name in the text tables fall back to their command-line argument name, so a
    // row is never nameless.
    const std::string name = functions::buttonName(texts, button);
    return name.empty() ? buttonArgumentName(button) : name;
}

json macrosJson(const config::ConfigurationModel& model) {
    json slots = json::array();
    for (std::size_t s = 0; s < model.macroSlots.size(); ++s) {
        const auto& slot = model.macroSlots[s];
        slots.push_back({{"slot", s},
                         {"name", slot.name},
                         {"start", slot.start},
                         {"entry", slot.entry},
                         {"length", slot.length},
                         {"type", slot.type}});
    }
    // free_memory is computed by the model; each slot is listed with its raw start, entry, length
    // and type.
    return {{"free_memory", model.freeMemory()}, {"slots", std::move(slots)}};
}

json configurationJson(const config::ConfigurationModel& model, const MouseDescription& mouse,
                       const texts::TextTables& texts) {
    json profiles = json::array();
    for (int p = 0; p < config::layout::kProfileCount; ++p) {
        profiles.push_back(profileJson(model, p, texts));
    }
    // report_rate_hz is derived by reportRate(), while report_interval is the raw stored value
    // beside it.
    return {{"device",
             {{"path", mouse.path},
              {"firmware_version", mouse.identity.firmwareVersion},
              {"feature_variant", mouse.identity.featureVariant},
              {"dpi_step_count", mouse.identity.dpiStepCount},
              {"memory_top", model.memoryTop}}},
            {"current_profile", model.currentProfile},
            {"profile_count", model.profileCount},
            {"dpi",
             {{"current_level", model.currentDpiLevel},
              {"level_count", model.dpiLevelCount},
              {"mask", model.dpiLevelMask},
              {"levels", levelsJson(model)}}},
            {"report_rate_hz", model.reportRate()},
            {"report_interval", model.reportInterval},
            {"lift_off_distance", model.liftOffDistance},
            {"lift_calibration", model.liftCalibration},
            {"angle_snapping", model.angleSnapping},
            {"profiles", std::move(profiles)},
            {"default_texts", model.defaultTexts},
            {"macros", macrosJson(model)}};
}

std::string configurationText(const config::ConfigurationModel& model,
                              const MouseDescription& mouse, const texts::TextTables& texts) {
    std::ostringstream out;
    out << "Mouse:            " << mouse.path << "\n"
        << "                  firmware " << mouse.identity.firmwareVersion << ", feature variant "
        << mouse.identity.featureVariant << ", " << mouse.identity.dpiStepCount
        << " DPI steps, memory top " << hexAddress(model.memoryTop) << "\n";
    // current() may return null, and the text then says "none". The raw currentProfile number is
    // printed in either case.
    const config::Profile* current = model.current();
    out << "Profiles:         " << model.profileCount << ", current "
        << (current != nullptr ? current->name : std::string("none")) << " ("
        << model.currentProfile << ")\n";
    out << "DPI levels:       " << model.dpiLevelCount << ", current " << model.currentDpiLevel
        << "\n";
    for (int level = 0; level < config::layout::kDpiLevelCount; ++level) {
        const auto& dpi = model.dpi[static_cast<std::size_t>(level)];
        const std::string resolution = std::to_string(config::stepToDpi(dpi.x)) + " x " +
                                       std::to_string(config::stepToDpi(dpi.y)) + " DPI";
        // The resolution is padded to 17 columns. Then [x] marks a level whose bit is set in
        // dpiLevelMask; e.g. mask 5 marks levels 0 and 2. Levels at or past dpiLevelCount are
        // still printed and tagged as not offered.
        out << "  level " << level << ":        " << std::setw(17) << std::left << resolution
            << std::right << " [" << (((model.dpiLevelMask >> level) & 1) ? 'x' : ' ') << "]"
            << (level == model.currentDpiLevel ? "  current" : "")
            << (level >= model.dpiLevelCount ? "  (not offered)" : "") << "\n";
    }
    out << "Report rate:      " << model.reportRate() << " Hz\n"
        << "Lift-off:         distance " << model.liftOffDistance << ", calibration "
        << model.liftCalibration << "\n"
        << "Angle snapping:   " << onOff(model.angleSnapping) << "\n";
    // used() decides which slots count as stored.
    const auto used = std::count_if(model.macroSlots.begin(), model.macroSlots.end(),
                                    [](const auto& slot) { return slot.used(); });
    out << "Macros:           " << used << " stored, " << model.freeMemory() << " bytes free\n";

    for (int p = 0; p < config::layout::kProfileCount; ++p) {
        const auto& profile = model.profiles[static_cast<std::size_t>(p)];
        out << "\n"
            << profile.name << " (" << p << "): " << (profile.disabled ? "disabled" : "enabled")
            << ", colour R" << profile.colour.red << " G" << profile.colour.green << " B"
            << profile.colour.blue << (p == model.currentProfile ? ", current" : "") << "\n";
        for (int b = 0; b < functions::kButtonCount; ++b) {
            // The index is right-aligned in 2 columns and the name left-aligned in 13. The stream
            // is set back to right alignment so the next row's index lines up again.
            out << "  " << std::setw(2) << b << "  " << std::setw(13) << std::left
                << buttonDisplayName(texts, b) << std::right << "  "
                << oneLine(buttonTextWithMode(model, texts, p, b)) << "\n";
        }
    }
    return out.str();
}

}  // namespace tq58n::cli
