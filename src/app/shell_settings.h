#pragma once
// Puts loaded settings into force: the application table into the model (where the profile
// names are shown from), "osd" into the on-screen display and, when "disable_acc" is on,
// pointer acceleration off.

#include "app/display_state.h"
#include "app/settings.h"
#include "config/model_store.h"
#include "config/ui_events.h"
#include "platform/acceleration_control.h"

namespace tq58n::app {

void applySettings(const Settings& settings, config::ModelStore& model, DisplayState& display,
                   platform::AccelerationControl* acceleration, config::UiEvents& events);

// The settings as they stand, with the application table the model holds now (a restore or a
// reset may have changed it).
Settings currentSettings(const Settings& settings, const config::ModelStore& model);

}  // namespace tq58n::app
