// Committing the button settings dialog's result to the model and the mouse.

#include "config/configuration_sync.h"
#include "functions/describe_assignment.h"
#include "functions/function_list.h"

namespace tq58n::config {

void ConfigurationSync::ApplyAssignment(int profile, int button,
                                        functions::ButtonAssignment assignment) {
    // A profile or button out of range leaves both the model and the mouse untouched.
    if (profile < 0 || profile >= layout::kProfileCount || button < 0 ||
        button >= functions::kButtonCount) {
        return;
    }
    // Restricted first, so the Default check and the description both see the assignment as
    // restricted.
    assignment = functions::restrictForButton(button, assignment);
    // The model never keeps "Default": it keeps and writes the factory function it stands for.
    if (assignment.type == functions::type::kDefault) {
        assignment = functions::ResolveDefault(s_.commands, button);
    }
    // Worked out from the final assignment, so the slot's text matches what is written to the
    // mouse.
    const std::string text = functions::DescribeAssignment(s_.texts, assignment);
    s_.model.update(model_change::kButtons, [&](ConfigurationModel& model) {
        ButtonSlot& slot = model.profiles[static_cast<std::size_t>(profile)]
                               .buttons[static_cast<std::size_t>(button)];
        slot.assignment = assignment;
        slot.text = text;
    });

    auto write = [this](std::uint32_t address, std::uint8_t value) {
        s_.commands.WriteByte(static_cast<std::uint16_t>(address), value);
    };
    // Each field goes to its own address for this profile and button; applyButtons runs only after
    // all four writes.
    write(layout::buttonTypeAddress(profile, button), assignment.type);
    write(layout::buttonP1Address(profile, button), assignment.p1);
    write(layout::buttonP2Address(profile, button), assignment.p2);
    write(layout::buttonP3Address(profile, button), assignment.p3);
    s_.commands.applyButtons();

    // Runs after the writes, so recomputeSoleLeftClick sees the new slot. The macro slot index is
    // profile * kButtonCount + button, and that slot is cleared.
    s_.model.update(model_change::kButtons | model_change::kMacros, [&](ConfigurationModel& model) {
        recomputeSoleLeftClick(model);
        model.macroSlots[static_cast<std::size_t>(profile * functions::kButtonCount + button)]
            .assigned = 0;
    });
}

}  // namespace tq58n::config
