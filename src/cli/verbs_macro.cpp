// macro list, store, fetch, delete, rename, and macro-file show.

#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/configuration_view.h"
#include "cli/configured_mouse.h"
#include "cli/hex.h"
#include "cli/parse.h"
#include "cli/user_texts.h"
#include "cli/verbs.h"
#include "files/whole_file.h"
#include "functions/function_list.h"
#include "macro/macro_file.h"
#include "macro/mouse_macros.h"
#include "texts/utf16.h"

namespace tq58n::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr std::size_t kMacroNameText = 24;  // "Macro name": the name of an unnamed macro
// The highest slot number that parseSlot accepts. Slots run from 0 to this value inclusive.
constexpr int kLastSlot = config::layout::kMacroSlotCount - 1;
// Printed once, just before the first used slot. The column widths below match its headings.
constexpr std::string_view kListHeader =
    "Slot  Name              Mode           Start   Entry   Length  Belongs to / run by\n";

// A fresh macro memory is built for each command from the session's commands, the model, the
// events and the texts. Callers check its complete() after operating on it to learn whether every
// exchange with the mouse finished.
macro::MouseMacroMemory memoryOf(ConfiguredMouse& mouse) {
    return macro::MouseMacroMemory(
        {mouse.session.commands(), mouse.model, mouse.events, mouse.texts});
}

// A slot is given as text and parsed here with bounds 0..kLastSlot. A non-number or a value out of
// range gives nullopt, which callers turn into a kUsage failure through badSlot.
std::optional<int> parseSlot(const std::string& text) {
    const auto slot = parseNumber(text, 0, kLastSlot);
    if (!slot) return std::nullopt;
    return static_cast<int>(*slot);
}

int badSlot(const Reporter& reporter) {
    return reporter.fail(kUsage, "SLOT must be a number from 0 to 79.");
}

// "Profile 2, side1": the button a slot belongs to.
std::string slotOwner(const config::ConfigurationModel& model, const texts::TextTables& texts,
                      int slot) {
    // A slot is profile × button count + button. With 16 buttons, as the store help states, slot
    // 37 gives profile 2 and button 5.
    const int profile = slot / functions::kButtonCount;
    const int button = slot % functions::kButtonCount;
    return model.profiles[static_cast<std::size_t>(profile)].name + ", " +
           buttonDisplayName(texts, button);
}

// The buttons that run the macro whose steps start at `entry`.
std::vector<std::pair<int, int>> buttonsRunning(const config::ConfigurationModel& model,
                                                std::uint32_t entry) {
    std::vector<std::pair<int, int>> buttons;
    for (int p = 0; p < model.profileCount; ++p) {
        for (int b = 0; b < functions::kButtonCount; ++b) {
            const auto& a = model.profiles[static_cast<std::size_t>(p)]
                                .buttons[static_cast<std::size_t>(b)]
                                .assignment;
            // A button runs the macro when its assignment has a macro type, p3 is 0, and p1 + 256
            // × p2 equals the entry address, with p1 as the low byte. For example, p1 0x34 and p2
            // 0x12 match entry 0x1234. Only profiles below profileCount are scanned.
            if (functions::isMacroType(a.type) && a.p3 == 0 && a.p1 + 256u * a.p2 == entry) {
                buttons.emplace_back(p, b);
            }
        }
    }
    return buttons;
}

// Gives "profile-name button" pairs separated by "; ", and "" when nothing runs the macro.
std::string buttonList(const config::ConfigurationModel& model, const texts::TextTables& texts,
                       const std::vector<std::pair<int, int>>& buttons) {
    std::string list;
    for (const auto& [p, b] : buttons) {
        if (!list.empty()) list += "; ";
        list +=
            model.profiles[static_cast<std::size_t>(p)].name + " " + buttonDisplayName(texts, b);
    }
    return list;
}

// Gives raw profile and button indices, without the display names used by the text form.
json buttonsJson(const std::vector<std::pair<int, int>>& buttons) {
    json list = json::array();
    for (const auto& [p, b] : buttons) list.push_back({{"profile", p}, {"button", b}});
    return list;
}

// Formats as year/month/day - hour:minute in local time, with tm_year offset by 1900 and the
// zero-based month offset by 1. The '0' fill stays set while setw(2) is reapplied to each field. A
// time that localtime_r cannot convert gives "?".
std::string localTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "?";
    std::ostringstream out;
    out << local.tm_year + 1900 << '/' << std::setfill('0') << std::setw(2) << local.tm_mon + 1
        << '/' << std::setw(2) << local.tm_mday << " - " << std::setw(2) << local.tm_hour << ':'
        << std::setw(2) << local.tm_min;
    return out.str();
}

// Seconds since the epoch. fetch passes it as the saved time of the written file.
std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Used when complete() is false. what tells the user what may now be wrong on the mouse or on
// disk.
int incomplete(const Reporter& reporter, const std::string& what) {
    return reporter.fail(kFailed, "The mouse did not complete every exchange; " + what);
}

// Works from a snapshot of the model, so the listing stays consistent while it is being printed.
// JSON is handed off whole to macrosJson, and the text form prints only used slots.
int runList(const GlobalOptions& options, const Reporter& reporter) {
    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        const auto model = mouse.model.snapshot();
        if (reporter.json()) {
            reporter.document(macrosJson(model));
            return static_cast<int>(kSuccess);
        }
        std::ostringstream out;
        int used = 0;
        for (int s = 0; s <= kLastSlot; ++s) {
            const auto& slot = model.macroSlots[static_cast<std::size_t>(s)];
            if (!slot.used()) continue;
            // used counts printed rows. Its old value being 0 marks the first row, which gets the
            // header.
            if (used++ == 0) {
                out << kListHeader;
            }
            // std::left pads the name and mode columns on the right. std::right is restored before
            // the addresses and the length, so those line up on the right.
            out << std::setw(4) << s << "  " << std::left << std::setw(16) << slot.name << "  "
                << std::setw(13) << macroModeLabel(mouse.texts, slot.type) << std::right << "  "
                << hexAddress(slot.start) << "  " << hexAddress(slot.entry) << "  " << std::setw(6)
                << slot.length << "  " << slotOwner(model, mouse.texts, s);
            // Each row ends with "/" and either the buttons that run this macro's entry or "no
            // button".
            const auto running = buttonsRunning(model, slot.entry);
            out << " / "
                << (running.empty() ? "no button" : buttonList(model, mouse.texts, running))
                << "\n";
        }
        if (used == 0) out << "No macros are stored in the mouse.\n";
        out << used << " of 80 slots used, " << model.freeMemory() << " bytes free.\n";
        reporter.text(out.str());
        return static_cast<int>(kSuccess);
    });
}

// The slot is kept as text so that parseSlot can give its own usage message. An empty mode means
// "use the file's mode".
struct StoreArgs {
    std::string slot;
    std::string file;
    std::string mode;
};

// Only the exact lowercase words are accepted. Anything else gives nullopt, which runStore turns
// into a kUsage failure.
std::optional<std::uint32_t> parseMode(const std::string& mode) {
    if (mode == "once") return macro::kMacroOnce;
    if (mode == "loop") return macro::kMacroLoop;
    if (mode == "firekey") return macro::kMacroFirekey;
    return std::nullopt;
}

// The slot, the mode and the macro file are all validated before the mouse is opened, so a bad
// argument never touches the device.
int runStore(const StoreArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const auto slot = parseSlot(args.slot);
    if (!slot) return badSlot(reporter);
    std::optional<std::uint32_t> mode;
    // mode is assigned inside the condition. With --mode absent it stays empty, and the file's own
    // type is used further down.
    if (!args.mode.empty() && !(mode = parseMode(args.mode))) {
        return reporter.fail(kUsage, "--mode is once, loop or firekey.");
    }
    const texts::TextTables texts = userTexts(options.language);
    const auto read = macro::readMacroFile(args.file);
    if (const auto* error = std::get_if<macro::MacroFileError>(&read)) {
        return reporter.fail(kFailed,
                             "'" + args.file + "': " + macro::macroFileErrorText(texts, *error));
    }
    const auto& file = std::get<macro::MacroFile>(read);

    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        // The before snapshot keeps the replaced macro's name and gives the free space to report
        // if storing fails. old refers into before, which stays alive for the whole lambda.
        const auto before = mouse.model.snapshot();
        const auto& old = before.macroSlots[static_cast<std::size_t>(*slot)];
        // A file with no name gets the text table's name for an unnamed macro.
        const std::string name =
            file.header.name.empty() ? mouse.texts.msgStr[kMacroNameText] : file.header.name;
        // --mode, when given, overrides the type recorded in the file header.
        const std::uint32_t type = mode.value_or(macro::MacroType(file.header.type));
        auto memory = memoryOf(mouse);
        // A refused download reports the macro's size against the free memory computed for this
        // slot from the before snapshot, so the user can see by how much it falls short.
        if (!memory.DownloadMacro(*slot, type, name, file.steps)) {
            return reporter.fail(
                kFailed,
                mouse.texts.msgStr[19] + " The macro takes " +
                    std::to_string(macro::MacroByteSize(file.steps)) + " bytes; slot " +
                    std::to_string(*slot) + " can have " +
                    std::to_string(config::FreeMemory(before.macroSlots, before.memoryTop, *slot)) +
                    ".");
        }
        if (!memory.complete()) {
            return incomplete(reporter,
                              "slot " + std::to_string(*slot) + " may hold an incomplete macro.");
        }
        // Read again after the download, so the slot values reported are the ones the model now
        // holds, including the start and entry addresses it chose.
        const auto after = mouse.model.snapshot();
        const auto& stored = after.macroSlots[static_cast<std::size_t>(*slot)];
        const auto running = buttonsRunning(after, stored.entry);
        if (reporter.json()) {
            reporter.document({{"slot", *slot},
                               {"name", stored.name},
                               {"type", stored.type},
                               {"start", stored.start},
                               {"entry", stored.entry},
                               {"length", stored.length},
                               {"replaced", old.used() ? json(old.name) : json(nullptr)},
                               {"buttons", buttonsJson(running)},
                               {"free_memory", after.freeMemory()}});
        } else {
            std::ostringstream out;
            out << "Stored '" << stored.name << "' (" << macroModeLabel(mouse.texts, stored.type)
                << ", " << stored.length << " bytes) in slot " << *slot << " ("
                << slotOwner(after, mouse.texts, *slot) << ") at " << hexAddress(stored.start);
            if (old.used()) out << ", replacing '" << old.name << "'";
            out << ".\n";
            if (!running.empty()) {
                out << "Run by: " << buttonList(after, mouse.texts, running) << ".\n";
            }
            out << after.freeMemory() << " bytes free.\n";
            reporter.text(out.str());
        }
        return static_cast<int>(kSuccess);
    });
}

// force allows an existing FILE to be overwritten.
struct FetchArgs {
    std::string slot;
    std::string file;
    bool force = false;
};

int runFetch(const FetchArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const auto slot = parseSlot(args.slot);
    if (!slot) return badSlot(reporter);
    // The file is checked before the device is touched. An existing file is refused unless --force
    // is given, and any reason the path cannot be written is reported up front.
    if (!args.force && fileExists(args.file)) {
        return reporter.fail(kFailed,
                             "'" + args.file + "' already exists; pass --force to replace it.");
    }
    // Refused before the mouse is read when the file could not be written anyway.
    if (const auto problem = files::writeProblem(args.file); !problem.empty()) {
        return reporter.fail(kFailed, problem);
    }
    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        auto memory = memoryOf(mouse);
        // Nothing in the slot gives an empty result. complete() is checked only after that, so a
        // read that did not finish is never written to disk.
        const auto macro = memory.UploadMacro(*slot);
        if (!macro) {
            return reporter.fail(kFailed, "Slot " + std::to_string(*slot) + " holds no macro.");
        }
        if (!memory.complete()) return incomplete(reporter, "nothing was saved.");
        // The write returns an error only on failure. now() stamps the file with its saved time.
        if (const auto error =
                macro::writeMacroFile(args.file, macro->name, macro->type, macro->steps, now())) {
            return reporter.fail(
                kFailed, "'" + args.file + "': " + macro::macroFileErrorText(mouse.texts, *error));
        }
        if (reporter.json()) {
            reporter.document({{"slot", *slot},
                               {"file", args.file},
                               {"name", macro->name},
                               {"type", macro->type},
                               {"steps", macro->steps.size()}});
        } else {
            reporter.text("Saved '" + macro->name + "' from slot " + std::to_string(*slot) + " (" +
                          std::to_string(macro->steps.size()) + " steps) to '" + args.file +
                          "'.\n");
        }
        return static_cast<int>(kSuccess);
    });
}

// The macro is looked up in the before snapshot. The list of buttons that ran it is also taken
// from that snapshot, since after the delete no button refers to it any more.
int runDelete(const std::string& slotText, const GlobalOptions& options, const Reporter& reporter) {
    const auto slot = parseSlot(slotText);
    if (!slot) return badSlot(reporter);
    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        const auto before = mouse.model.snapshot();
        const auto& old = before.macroSlots[static_cast<std::size_t>(*slot)];
        if (!old.used()) {
            return reporter.fail(kFailed, "Slot " + std::to_string(*slot) + " holds no macro.");
        }
        const auto running = buttonsRunning(before, old.entry);
        auto memory = memoryOf(mouse);
        // The delete reports nothing itself. complete() is the only sign of whether the mouse took
        // it.
        memory.DeleteMouseMacro(*slot);
        if (!memory.complete()) {
            return incomplete(reporter, "the mouse may still list the macro.");
        }
        const auto after = mouse.model.snapshot();
        if (reporter.json()) {
            reporter.document({{"slot", *slot},
                               {"deleted", old.name},
                               {"buttons", buttonsJson(running)},
                               {"free_memory", after.freeMemory()}});
        } else {
            std::string text =
                "Deleted '" + old.name + "' from slot " + std::to_string(*slot) + ".\n";
            // The buttons are named from the after snapshot, which holds the profile names once
            // the delete is done.
            if (!running.empty()) {
                text +=
                    "Back to their default functions: " + buttonList(after, mouse.texts, running) +
                    ".\n";
            }
            text += std::to_string(after.freeMemory()) + " bytes free.\n";
            reporter.text(text);
        }
        return static_cast<int>(kSuccess);
    });
}

// Checks the name before opening the mouse. An empty name, or one made only of spaces and tabs,
// gives npos and is refused.
int runRename(const std::string& slotText, const std::string& name, const GlobalOptions& options,
              const Reporter& reporter) {
    const auto slot = parseSlot(slotText);
    if (!slot) return badSlot(reporter);
    if (name.find_first_not_of(" \t") == std::string::npos) {
        return reporter.fail(kUsage, "Give the macro a name.");
    }
    // The mouse keeps names as UTF-16: bytes that are not text would arrive as replacement
    // characters.
    if (!texts::isValidUtf8(name)) {
        return reporter.fail(kUsage, "The name is not valid UTF-8 text; nothing was renamed.");
    }
    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        // The slot is copied out of the model by value, so the old name survives the rename below.
        const auto old = mouse.model.read(
            [&](const auto& m) { return m.macroSlots[static_cast<std::size_t>(*slot)]; });
        if (!old.used()) {
            return reporter.fail(kFailed, "Slot " + std::to_string(*slot) + " holds no macro.");
        }
        auto memory = memoryOf(mouse);
        memory.RenameMouseMacro(*slot, name);
        if (!memory.complete()) return incomplete(reporter, "the name may be incomplete.");
        // The name is read back from the model instead of trusting the name given, because the
        // stored name can differ from what was asked for.
        const auto renamed = mouse.model.read(
            [&](const auto& m) { return m.macroSlots[static_cast<std::size_t>(*slot)].name; });
        if (reporter.json()) {
            reporter.document({{"slot", *slot}, {"old_name", old.name}, {"name", renamed}});
        } else {
            std::string text =
                "Slot " + std::to_string(*slot) + ": '" + old.name + "' is now '" + renamed + "'";
            // Any difference between the name asked for and the name read back is put down to the
            // 16-character limit.
            if (renamed != name) text += " (the mouse keeps 16 characters)";
            reporter.text(text + ".\n");
        }
        return static_cast<int>(kSuccess);
    });
}

// What a reader leaves out of a file's data, said on standard error (the steps are loaded as
// every reader of the format loads them).
std::string droppedStepsNote(const macro::MacroFile& file) {
    // Only CutOff and UnknownCode produce a note. The other endings give an empty string, which
    // the caller skips. One unread byte reads "1 byte at its end", and any other count uses
    // "bytes".
    const std::string bytes = std::to_string(file.unreadBytes) +
                              (file.unreadBytes == 1 ? " byte" : " bytes") + " at its end";
    switch (file.stepsEnd) {
        case macro::StepsEnd::CutOff:
            return "Note: the macro's last step is cut off by the end of its data; its " + bytes +
                   " are left out.";
        case macro::StepsEnd::UnknownCode:
            return "Note: the macro's data holds a step code this program does not know; the " +
                   bytes + " from there on are left out.";
        case macro::StepsEnd::EndCode:
        case macro::StepsEnd::EndOfData:
            break;
    }
    return {};
}

// Reads and shows a macro file without opening the mouse. A file that cannot be read ends with
// kFailed and the reader's error text.
int runFileShow(const std::string& path, const GlobalOptions& options, const Reporter& reporter) {
    const texts::TextTables texts = userTexts(options.language);
    const auto read = macro::readMacroFile(path);
    if (const auto* error = std::get_if<macro::MacroFileError>(&read)) {
        return reporter.fail(kFailed,
                             "'" + path + "': " + macro::macroFileErrorText(texts, *error));
    }
    const auto& file = std::get<macro::MacroFile>(read);
    const auto type = macro::MacroType(file.header.type);
    if (reporter.json()) {
        json steps = json::array();
        for (std::size_t i = 0; i < file.steps.size(); ++i) {
            const auto& step = file.steps[i];
            // Steps are numbered from 1. Only the step's first length code bytes are included, so
            // unused bytes in the code array are left out.
            steps.push_back({{"index", i + 1},
                             {"code", std::vector<std::uint8_t>(step.code.begin(),
                                                                step.code.begin() + step.length)},
                             {"text", macro::DescribeStep(texts, step)}});
        }
        reporter.document({{"name", file.header.name},
                           {"type", type},
                           {"saved", file.header.saved},
                           {"size", macro::MacroByteSize(file.steps)},
                           {"steps", std::move(steps)}});
        return kSuccess;
    }
    std::ostringstream out;
    out << "Name:   " << file.header.name << "\n"
        << "Mode:   " << macroModeLabel(texts, type) << "\n"
        << "Saved:  " << localTime(file.header.saved) << "\n"
        << "Size:   " << macro::MacroByteSize(file.steps) << " bytes in the mouse\n"
        << "Steps:  " << file.steps.size() << "\n";
    for (std::size_t i = 0; i < file.steps.size(); ++i) {
        // Step numbers are zero-padded to four digits, such as "0001". The fill goes back to
        // spaces before the description.
        out << "  " << std::setfill('0') << std::setw(4) << i + 1 << std::setfill(' ') << "  "
            << macro::DescribeStep(texts, file.steps[i]) << "\n";
    }
    reporter.text(out.str());
    // Only the text form reaches this point, since JSON has already returned. The note goes to
    // standard error after the listing, so standard output holds only the report.
    if (const auto note = droppedStepsNote(file); !note.empty()) std::cerr << note << "\n";
    return kSuccess;
}

}  // namespace

void addMacroVerbs(CLI::App& app, Action& selected) {
    auto* group = app.add_subcommand("macro", "The macros stored in the mouse's memory");
    group->require_subcommand(1);

    auto* list = group->add_subcommand("list", "The used macro slots and the free memory");
    // list takes no arguments, so runList itself becomes the action.
    list->callback([&selected] { selected = runList; });

    auto store = std::make_shared<StoreArgs>();
    auto* storeCommand = group->add_subcommand(
        "store",
        "Store a macro file in a slot (replacing its macro; buttons that ran the old "
        "one run the new one)");
    // SLOT stays text here and is range-checked later by parseSlot.
    storeCommand->add_option("SLOT", store->slot, "Slot 0-79 (16 × profile + button)")->required();
    storeCommand->add_option("FILE", store->file, "Macro file (.mf)")->required();
    storeCommand->add_option("--mode", store->mode, "once, loop or firekey; default: the file's");
    storeCommand->callback([&selected, store] {
        selected = [store](const GlobalOptions& o, const Reporter& r) {
            return runStore(*store, o, r);
        };
    });

    auto fetch = std::make_shared<FetchArgs>();
    auto* fetchCommand = group->add_subcommand("fetch", "Read a slot's macro into a macro file");
    fetchCommand->add_option("SLOT", fetch->slot, "Slot 0-79")->required();
    fetchCommand->add_option("FILE", fetch->file, "Macro file (.mf) to write")->required();
    fetchCommand->add_flag("--force", fetch->force, "Replace FILE when it exists");
    fetchCommand->callback([&selected, fetch] {
        selected = [fetch](const GlobalOptions& o, const Reporter& r) {
            return runFetch(*fetch, o, r);
        };
    });

    auto deleteSlot = std::make_shared<std::string>();
    auto* deleteCommand = group->add_subcommand(
        "delete", "Delete a slot's macro; buttons that ran it get their default function back");
    deleteCommand->add_option("SLOT", *deleteSlot, "Slot 0-79")->required();
    deleteCommand->callback([&selected, deleteSlot] {
        selected = [deleteSlot](const GlobalOptions& o, const Reporter& r) {
            return runDelete(*deleteSlot, o, r);
        };
    });

    // first is the slot and second is the new name, both filled by CLI11 before the action runs.
    auto rename = std::make_shared<std::pair<std::string, std::string>>();
    auto* renameCommand = group->add_subcommand("rename", "Rename a slot's macro (16 characters)");
    renameCommand->add_option("SLOT", rename->first, "Slot 0-79")->required();
    renameCommand->add_option("NAME", rename->second, "The new name")->required();
    renameCommand->callback([&selected, rename] {
        selected = [rename](const GlobalOptions& o, const Reporter& r) {
            return runRename(rename->first, rename->second, o, r);
        };
    });

    // macro-file is a top-level verb, separate from macro, because it works on files alone without
    // a mouse.
    auto* file = app.add_subcommand("macro-file", "Macro files (.mf)");
    file->require_subcommand(1);
    auto path = std::make_shared<std::string>();
    auto* show = file->add_subcommand("show", "Name, mode, saved time and steps of a macro file");
    show->add_option("FILE", *path, "Macro file (.mf)")->required();
    show->callback([&selected, path] {
        selected = [path](const GlobalOptions& o, const Reporter& r) {
            return runFileShow(*path, o, r);
        };
    });
}

}  // namespace tq58n::cli
