// button and reset.

#include <memory>
#include <variant>

#include "app/user_settings.h"
#include "cli/configuration_view.h"
#include "cli/configured_mouse.h"
#include "cli/function_words.h"
#include "cli/parse.h"
#include "cli/verbs.h"
#include "functions/function_list.h"

namespace tq58n::cli {
namespace {

// Words as typed. Profile and button are parsed in runButton, and function holds every remaining
// word of the command line, such as mouse and left.
struct ButtonArgs {
    std::string profile;
    std::string button;
    std::vector<std::string> function;
};

// What the button settings dialog would not offer for this button, as a sentence.
std::string refusal(const config::ConfigurationModel& model, int profile, int button,
                    const functions::ButtonAssignment& assignment) {
    // The main window guards the current profile, the only one it edits; tq58nctl edits any
    // profile, so it guards the one it edits.
    const auto buttons = config::assignmentsOf(model.profiles[static_cast<std::size_t>(profile)]);
    // The profile's sole left-click button may only be given a left click again; any other
    // function would leave the profile without one.
    if (button == functions::SoleLeftClickButton(buttons) &&
        !(assignment.type == functions::type::kMouse &&
          assignment.p1 == functions::mouse_bit::kLeft)) {
        return "This button gives the profile's only left click; assign a left click to another "
               "button first.";
    }
    // A function type hidden on this button is refused with the scroll-wheel sentence.
    if (functions::hiddenOnButton(assignment.type, button)) {
        return "The scroll wheel's buttons cannot carry this function.";
    }
    // An empty string means the assignment may be made.
    return {};
}

// The assignment that runs the macro of a slot: its entry address and the chosen or the slot's
// own mode.
std::variant<functions::ButtonAssignment, std::string> macroAssignment(
    const config::ConfigurationModel& model, const MacroFunction& macro, int button) {
    const auto& slot = model.macroSlots[static_cast<std::size_t>(macro.slot)];
    // An unused slot has no entry address to point the button at, so the user is sent to macro
    // store.
    if (!slot.used()) {
        return "Slot " + std::to_string(macro.slot) +
               " holds no macro; store one first with tq58nctl macro store.";
    }
    // The mode given after the slot wins; without one, the slot's stored type is used.
    const auto type = macro.type.value_or(static_cast<std::uint8_t>(slot.type));
    // Only an explicitly given mode is checked against the button; the slot's own type is taken as
    // it is.
    if (macro.type && !functions::macroModeAllowedOnButton(type, button)) {
        return std::string("The scroll wheel's buttons run macros once only.");
    }
    // The 16-bit entry address is split low byte first into p1 and p2, and p3 stays 0: entry
    // 0x0123 gives p1 0x23 and p2 0x01.
    return functions::ButtonAssignment{type, static_cast<std::uint8_t>(slot.entry & 0xFF),
                                       static_cast<std::uint8_t>(slot.entry >> 8), 0};
}

// Parses profile, button and function words before any device is opened, so a mistyped command
// fails with kUsage without touching the mouse. It then checks them against the mouse's own
// profile count, the macro slot and the dialog's rules, applies the assignment and prints what the
// model then holds.
int runButton(const ButtonArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const auto profile = parseNumber(args.profile, 0, config::layout::kProfileCount - 1);
    if (!profile) return reporter.fail(kUsage, "PROFILE must be a number from 0 to 4.");
    const auto button = parseButton(args.button);
    if (!button) {
        return reporter.fail(kUsage, "'" + args.button +
                                         "' is not a button: give 0-15, a name such as side1, "
                                         "or buttonN.");
    }
    // Default-constructed tables rather than the user's language, so the function words parse the
    // same whatever language the tray application uses.
    const texts::TextTables texts;
    const auto parsed = parseFunctionWords(args.function, texts);
    // parsed holds one of three things: an error sentence, a MacroFunction still to be resolved
    // against the slots, or a finished ButtonAssignment.
    if (const auto* error = std::get_if<std::string>(&parsed)) return reporter.fail(kUsage, *error);

    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        const int p = static_cast<int>(*profile);
        // All checks read this snapshot, taken before the change. The after snapshot is taken once
        // ApplyAssignment has returned, so the report shows the stored result.
        const auto before = mouse.model.snapshot();
        // The index passed the layout's bound, but a mouse may offer fewer profiles. An index past
        // the mouse's own count fails with kFailed rather than kUsage.
        if (p >= before.profileCount) {
            return reporter.fail(
                kFailed, "The mouse offers " + std::to_string(before.profileCount) + " profiles.");
        }
        functions::ButtonAssignment assignment;
        if (const auto* macro = std::get_if<MacroFunction>(&parsed)) {
            const auto resolved = macroAssignment(before, *macro, *button);
            if (const auto* why = std::get_if<std::string>(&resolved)) {
                return reporter.fail(kFailed, *why);
            }
            assignment = std::get<functions::ButtonAssignment>(resolved);
        } else {
            assignment = std::get<functions::ButtonAssignment>(parsed);
        }
        if (const auto why = refusal(before, p, *button, assignment); !why.empty()) {
            return reporter.fail(kFailed, why);
        }
        // The commit runs as the dialog's OK does; tq58nctl has no other thread to spare it.
        mouse.sync.ApplyAssignment(p, *button, assignment);
        const auto after = mouse.model.snapshot();
        const auto& slot =
            after.profiles[static_cast<std::size_t>(p)].buttons[static_cast<std::size_t>(*button)];
        if (reporter.json()) {
            reporter.document({{"profile", p},
                               {"button", *button},
                               {"type", slot.assignment.type},
                               {"p1", slot.assignment.p1},
                               {"p2", slot.assignment.p2},
                               {"p3", slot.assignment.p3},
                               {"text", buttonText(after, p, *button)}});
        } else {
            // The profile name is taken from before; the button text is taken from after, with its
            // macro mode.
            reporter.text(before.profiles[static_cast<std::size_t>(p)].name + ", " +
                          buttonDisplayName(mouse.texts, *button) + ": " +
                          buttonTextWithMode(after, mouse.texts, p, *button) + "\n");
        }
        return static_cast<int>(kSuccess);
    });
}

int runReset(bool yes, const GlobalOptions& options, const Reporter& reporter) {
    return withConfiguration(
        options, reporter,
        [&](ConfiguredMouse& mouse) {
            // A reset also takes every profile's application away, in set.ini too.
            app::SettingsWriteBack settings(mouse.texts, mouse.model);
            // The handler is installed before Reset so that the cleared applications reach
            // set.ini. failure() below reports whether that write worked.
            mouse.sync.setSaveSettingsHandler(settings.handler());
            // A false Reset fails the verb before set.ini's result is looked at.
            if (!mouse.sync.Reset()) return reporter.fail(kFailed, "Nothing was reset.");
            if (const auto failure = settings.failure("reset"); !failure.empty()) {
                return reporter.fail(kFailed, failure);
            }
            if (reporter.json()) {
                reporter.document({{"reset", true}});
            } else {
                reporter.text("The mouse is back to its defaults.\n");
            }
            return static_cast<int>(kSuccess);
        },
        yes);
}

}  // namespace

void addButtonVerbs(CLI::App& app, Action& selected) {
    // One shared argument object: CLI11 fills it while parsing, and the action reads it when main
    // runs it.
    auto args = std::make_shared<ButtonArgs>();
    auto* button = app.add_subcommand(
        "button",
        "Assign a function to a button of a profile. FUNCTION is one of: default, none, "
        "mouse left|right|middle|back|forward, scroll up|down, tilt left|right, "
        "key [MOD+]...KEY (ctrl, shift, alt, win; rctrl, rshift, ralt, rwin; a key name such as "
        "a, f5, enter, \"caps lock\", or its usage number 0x04...), media NAME, "
        "dpi up|down|loop|adjust, dpi-firekey X Y, lock-x, lock-y, profile-switch, launch, "
        "macro SLOT [once|loop|firekey] (the macro stored in a slot, see tq58nctl macro list), "
        "raw TYPE P1 P2 P3");
    button->add_option("PROFILE", args->profile, "Profile 0-4")->required();
    button->add_option("BUTTON", args->button, "Button 0-15 or its name")->required();
    // FUNCTION takes every remaining word, so key ctrl+c or macro 2 loop arrive as separate words
    // in args->function.
    button->add_option("FUNCTION", args->function, "The function and its words")->required();
    button->callback([&selected, args] {
        selected = [args](const GlobalOptions& options, const Reporter& reporter) {
            return runButton(*args, options, reporter);
        };
    });

    // The flag is bound to *yes and read only when the action runs, after parsing has set it.
    auto yes = std::make_shared<bool>(false);
    auto* reset = app.add_subcommand("reset", "Reset the mouse to its defaults");
    reset->add_flag("--yes", *yes, "Do not ask first");
    reset->callback([&selected, yes] {
        selected = [yes](const GlobalOptions& options, const Reporter& reporter) {
            return runReset(*yes, options, reporter);
        };
    });
}

}  // namespace tq58n::cli
