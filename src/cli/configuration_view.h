#pragma once
// The configuration as `show` prints it: one JSON document, or text for people.

#include <nlohmann/json.hpp>
#include <string>

#include "config/configuration_model.h"
#include "device/connection.h"
#include "texts/text_tables.h"

namespace tq58n::cli {

struct MouseDescription {
    std::string path;
    device::MouseIdentity identity;
};

nlohmann::ordered_json configurationJson(const config::ConfigurationModel& model,
                                         const MouseDescription& mouse,
                                         const texts::TextTables& texts);
// The macro slots and the free memory, as in the configuration document.
nlohmann::ordered_json macrosJson(const config::ConfigurationModel& model);

std::string configurationText(const config::ConfigurationModel& model,
                              const MouseDescription& mouse, const texts::TextTables& texts);

// What a button does, as the main window shows it: a button that runs a stored macro shows the
// macro's own name (when it has one), any other button its function's description.
std::string buttonText(const config::ConfigurationModel& model, int profile, int button);
// The same for people reading text: a macro's name is followed by its mode ("Burst (Loop mode)").
std::string buttonTextWithMode(const config::ConfigurationModel& model,
                               const texts::TextTables& texts, int profile, int button);
// "Loop mode" for MacroType 9 and so on.
std::string macroModeLabel(const texts::TextTables& texts, std::uint32_t type);

// "Left click" for named buttons, else the name tq58nctl accepts ("button7").
std::string buttonDisplayName(const texts::TextTables& texts, int button);

}  // namespace tq58n::cli
