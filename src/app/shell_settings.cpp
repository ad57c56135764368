#include "app/shell_settings.h"

#include "app/injected_input.h"

namespace tq58n::app {

void applySettings(const Settings& settings, config::ModelStore& model, DisplayState& display,
                   platform::AccelerationControl* acceleration, config::UiEvents& events) {
    model.update(config::model_change::kApplications, [&](config::ConfigurationModel& m) {
        for (std::size_t n = 0; n < settings.applications.size(); ++n) {
            m.profiles[n].application = settings.applications[n];
        }
    });
    display.setEnabled(settings.osd);
    // Where acceleration cannot be switched off the outcome says why; the check box stays on.
    // Without a control (no desktop setting to switch) the check box only keeps the wish.
    if (settings.disableAcceleration && acceleration != nullptr) {
        (void)ApplyAccelerationOff(*acceleration, events);
    }
}

Settings currentSettings(const Settings& settings, const config::ModelStore& model) {
    Settings current = settings;
    model.read([&](const config::ConfigurationModel& m) {
        for (std::size_t n = 0; n < current.applications.size(); ++n) {
            current.applications[n] = m.profiles[n].application;
        }
    });
    return current;
}

}  // namespace tq58n::app
