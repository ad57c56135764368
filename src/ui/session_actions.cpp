/*
 * Carries out the window's actions. Mouse edits are posted to the session as operations that
 * receive an OperationContext on the device thread. PC-side settings live in settings_ under
 * settingsMutex_ and are written after each change; a failed save is reported through a posted
 * message. For the lift-off dialogs, the window opens the dialog through a queued call while the
 * operation blocks on a DialogWait, and endDialogs finishes every live wait. Macro transfers
 * answer their callbacks on this object's thread. attach must come before any action, because
 * session_ and window_ are used without a null check.
 */
#include "ui/session_actions.h"

#include <QDate>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "app/application_table.h"
#include "app/injected_input.h"
#include "app/shell_settings.h"
#include "config/backup_restore.h"
#include "config/config_layout.h"
#include "macro/macro_file.h"
#include "macro/macro_slot_lookup.h"
#include "macro/mouse_macros.h"

namespace tq58n::ui {

namespace {

// Passed as the chooser's filter for both the backup save dialog and the restore open dialog.
const char* const kBackupFilter = "Backup File (*.bf)";
// Linux programs carry no extension; Windows programs run through Wine end in ".exe".
const char* const kApplicationFilter = "Application (*)";

}  // namespace

SessionActions::SessionActions(ActionParts parts, app::Settings settings)
    : parts_(std::move(parts)), settings_(std::move(settings)) {}

// Expired entries are pruned each time a new wait is made, so the list holds only waits still
// owned by an operation. Registering a wait here lets endDialogs reach it even before its dialog
// opens.
std::shared_ptr<app::DialogWait> SessionActions::newDialogWait() {
    auto wait = std::make_shared<app::DialogWait>();
    std::lock_guard lock(waitsMutex_);
    std::erase_if(waits_, [](const auto& known) { return known.expired(); });
    waits_.push_back(wait);
    return wait;
}

// Only waits still owned somewhere are reached. Each one is finished with no value, which the
// lift-off operations read as a cancel.
void SessionActions::endDialogs() {
    std::lock_guard lock(waitsMutex_);
    for (const auto& known : waits_) {
        if (auto wait = known.lock()) wait->finish(std::nullopt);
    }
}

void SessionActions::applyAtStart() {
    // Copied before posting so the operation never reads settings_ on the device thread. The
    // display is captured by reference, so parts_ must outlive the session's queue.
    const app::Settings settings = settings_;
    session_->post([settings, &display = parts_.display,
                    acceleration = parts_.acceleration](app::OperationContext& context) {
        app::applySettings(settings, context.model, display, acceleration, context.events);
    });
    showSettings();
}

// The lock is held for the whole write, because the device thread also saves through saveAndTell
// (restore, applications).
std::string SessionActions::saveSettings() {
    std::lock_guard lock(settingsMutex_);
    return parts_.files.save(settings_, session_->model());
}

void SessionActions::setHotkey(int makeCode) {
    {
        // The lock is released before saveAndTell, because saveSettings takes the same
        // non-recursive mutex.
        std::lock_guard lock(settingsMutex_);
        settings_.hotkey = makeCode;
    }
    saveAndTell();
}

void SessionActions::saveAndTell() {
    // The save runs on the calling thread. Only the failure message is posted, so it reaches the
    // user through the session's events.
    if (const std::string problem = saveSettings(); !problem.empty()) {
        session_->post([problem](app::OperationContext& context) {
            context.events.showMessage("The settings were not saved: " + problem, {});
        });
    }
}

void SessionActions::showSettings() {
    // Reading both values under one lock keeps them from mixing with a change made on the device
    // thread.
    std::lock_guard lock(settingsMutex_);
    window_->setSettings(settings_.osd, settings_.disableAcceleration);
}

void SessionActions::edit(Edit change) {
    // Every Edit runs later on the device thread with that operation's ConfigurationSync; the
    // caller does not wait for it.
    session_->post(
        [change = std::move(change)](app::OperationContext& context) { change(context.sync); });
}

void SessionActions::clickProfile(int profile) {
    edit([profile](config::ConfigurationSync& sync) { sync.clickProfile(profile); });
}

void SessionActions::setProfileEnabled(int profile, bool enabled) {
    session_->post([profile, enabled](app::OperationContext& context) {
        // The window shows the new value; a toggle that another change already made is not
        // made twice.
        const bool disabled = context.model.read([&](const config::ConfigurationModel& model) {
            return model.profiles[profile].disabled;
        });
        // Toggles only when the model differs from the request. For example, enabled true with
        // disabled true toggles; enabled true with disabled false is already in place and does
        // nothing.
        if (disabled == enabled) context.sync.toggleProfileEnabled(profile);
    });
}

void SessionActions::clickDpiLevel(int level) {
    edit([level](config::ConfigurationSync& sync) { sync.clickDpiLevel(level); });
}

void SessionActions::toggleDpiLevelMask(int level) {
    edit([level](config::ConfigurationSync& sync) { sync.toggleDpiLevelMask(level); });
}

void SessionActions::dragDpi(int level, config::Axis axis, int step) {
    edit([=](config::ConfigurationSync& sync) { sync.dragDpi(level, axis, step); });
}

void SessionActions::dragReportRate(int position) {
    edit([position](config::ConfigurationSync& sync) { sync.dragReportRate(position); });
}

void SessionActions::dragLift(int distance) {
    edit([distance](config::ConfigurationSync& sync) { sync.dragLift(distance); });
}

void SessionActions::setAngleSnapping(bool on) {
    session_->post([on](app::OperationContext& context) {
        const bool now = context.model.read(
            [](const config::ConfigurationModel& model) { return model.angleSnapping; });
        // As with profiles, angle snapping is toggled only when the model's value differs from the
        // request.
        if (now != on) context.sync.toggleAngleSnapping();
    });
}

void SessionActions::setXyIndependent(bool independent) {
    edit([independent](config::ConfigurationSync& sync) { sync.setXyIndependent(independent); });
}

void SessionActions::applyAssignment(int profile, int button,
                                     functions::ButtonAssignment assignment) {
    edit([=](config::ConfigurationSync& sync) {
        sync.ApplyAssignment(profile, button, assignment);
    });
}

void SessionActions::openButtonSettings(int profile, int button) {
    // The window's copy of the model: the dialog opens at once, whatever the mouse is doing.
    const config::ConfigurationModel& model = window_->model();
    // An out-of-range profile or button opens nothing and gives no message.
    if (profile < 0 || profile >= config::layout::kProfileCount || button < 0 ||
        button >= functions::kButtonCount) {
        return;
    }
    ButtonDialogInput input{
        .profile = profile, .button = button, .assignment = {}, .macroName = {}};
    input.assignment = model.profiles[static_cast<std::size_t>(profile)]
                           .buttons[static_cast<std::size_t>(button)]
                           .assignment;
    // When the assignment runs a macro slot, the dialog shows that slot's name.
    if (const auto slot = macro::slotRunBy(model.macroSlots, input.assignment)) {
        input.macroName = model.macroSlots[static_cast<std::size_t>(*slot)].name;
    }
    window_->buttonDialog().openFor(input, [this](const ButtonDialogResult& result) {
        // Only OK commits. Cancel leaves the mouse and the model untouched.
        if (result.end == ButtonDialogEnd::Ok) commitButtonSettings(result);
    });
}

void SessionActions::commitButtonSettings(const ButtonDialogResult& result) {
    session_->post([result](app::OperationContext& context) {
        functions::ButtonAssignment assignment = result.assignment;
        if (functions::isMacroType(assignment.type) && !result.macroFile.empty()) {
            // The slot number is kButtonsPerProfile × profile + button. For example, profile 2,
            // button 3 is slot 2·kButtonsPerProfile+3.
            const int slot = config::layout::kButtonsPerProfile * result.profile + result.button;
            // The free space is counted for this slot, so the room its current macro holds is
            // counted as available.
            const int freeBytes = context.model.read([&](const config::ConfigurationModel& m) {
                return config::FreeMemory(m.macroSlots, m.memoryTop, slot);
            });
            auto file = macro::readMacroFileForButton(result.macroFile, freeBytes);
            // A MacroFileError is shown as text and ends the operation before anything reaches the
            // mouse.
            if (const auto* error = std::get_if<macro::MacroFileError>(&file)) {
                context.events.showMessage(macro::macroFileErrorText(context.texts, *error), {});
                return;
            }
            const macro::MacroFile& macroFile = std::get<macro::MacroFile>(file);
            macro::MouseMacroMemory memory(
                {context.commands, context.model, context.events, context.texts});
            if (!memory.DownloadMacro(slot, assignment.type, macroFile.header.name,
                                      macroFile.steps)) {
                return;  // "Lack of space !!" was shown; the button keeps its function
            }
            // The entry is read back from the model after DownloadMacro has stored the macro, then
            // split into its two low bytes. For example, entry 0x1234 gives p1 0x34 and p2 0x12;
            // any higher bits are dropped.
            const std::uint32_t entry =
                context.model.read([&](const config::ConfigurationModel& m) {
                    return m.macroSlots[static_cast<std::size_t>(slot)].entry;
                });
            assignment.p1 = static_cast<std::uint8_t>(entry & 0xFF);
            assignment.p2 = static_cast<std::uint8_t>((entry >> 8) & 0xFF);
            assignment.p3 = 0;
        }
        // Non-macro assignments, and macro assignments without a picked file, are applied as the
        // dialog returned them.
        context.sync.ApplyAssignment(result.profile, result.button, assignment);
    });
}

namespace {

const char* const kTransferLost =
    "The mouse was lost during the transfer; the macro was not carried over.";

macro::MouseMacroMemory memoryOf(app::OperationContext& context) {
    // The memory object gets the context's commands, model, events and texts; it is made anew for
    // each operation.
    return macro::MouseMacroMemory(
        {context.commands, context.model, context.events, context.texts});
}

}  // namespace

void SessionActions::assignMacroFile(int profile, int button, const std::string& path) {
    session_->post([profile, button, path](app::OperationContext& context) {
        // Here the slot is numbered as profile × kButtonCount + button.
        const int slot = profile * functions::kButtonCount + button;
        // A snapshot gives one consistent view of the slots and memoryTop for the free-space
        // count.
        const auto model = context.model.snapshot();
        // The slot's own macro makes room for the new one.
        const int free = config::FreeMemory(model.macroSlots, model.memoryTop, slot);
        auto read = macro::readMacroFileForButton(path, free);
        if (const auto* error = std::get_if<macro::MacroFileError>(&read)) {
            context.events.showMessage(macro::macroFileErrorText(context.texts, *error),
                                       context.texts.macroEditorCapStr);
            return;
        }
        const auto& file = std::get<macro::MacroFile>(read);
        // The macro type comes from the file's header, not from any dialog.
        const std::uint32_t type = macro::MacroType(file.header.type);
        auto memory = memoryOf(context);
        // A failed download ends the operation here without a message of its own and without
        // changing the button.
        if (!memory.DownloadMacro(slot, type, file.header.name, file.steps)) return;
        // An incomplete transfer means the mouse was lost: the message is shown and the button is
        // not reassigned.
        if (!memory.complete()) {
            context.events.showMessage(kTransferLost, context.texts.macroEditorCapStr);
            return;
        }
        const std::uint32_t entry = context.model.read([&](const config::ConfigurationModel& m) {
            return m.macroSlots[static_cast<std::size_t>(slot)].entry;
        });
        // The assignment is {type, low byte of entry, entry >> 8 cut to a byte, 0}. For example,
        // entry 0x0123 gives p1 0x23 and p2 0x01.
        context.sync.ApplyAssignment(
            profile, button,
            {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(entry & 0xFF),
             static_cast<std::uint8_t>(entry >> 8), 0});
    });
}

void SessionActions::setFunctionListShown(bool shown) {
    // Does nothing until attachMacroWindows has been called.
    if (functionList_ == nullptr) return;
    if (shown) {
        // The list is moved only when it becomes visible, so a list the user has placed stays
        // where it is. It goes 8 pixels right of the main window frame's top-right corner.
        if (!functionList_->isVisible() && window_ != nullptr) {
            // Beside the main window, where a drag onto its buttons is short.
            functionList_->move(window_->frameGeometry().topRight() + QPoint(8, 0));
        }
        functionList_->show();
        functionList_->raise();
    } else {
        functionList_->hide();
    }
}

void SessionActions::openMacroEditor() {
    if (editor_ == nullptr) return;
    // The editor is placed only when it opens; an editor already visible keeps its place.
    if (!editor_->isVisible() && window_ != nullptr) {
        // Over the main window, inside the screen.
        QPoint at = window_->frameGeometry().center() - editor_->rect().center();
        if (const QScreen* screen = window_->screen(); screen != nullptr) {
            const QRect room = screen->availableGeometry();
            // std::max keeps the upper bound at or above the lower one, since std::clamp needs lo
            // ≤ hi. For example, with room from 0 to 1919 and an 800-wide editor, x stays in
            // 0..1119; with a 2000-wide editor the bound becomes 0, so x is 0.
            at.setX(std::clamp(at.x(), room.left(),
                               std::max(room.left(), room.right() - editor_->width())));
            at.setY(std::clamp(at.y(), room.top(),
                               std::max(room.top(), room.bottom() - editor_->height())));
        }
        editor_->move(at);
    }
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void SessionActions::storeMacro(int slot, EditorMacro macro, std::function<void(bool)> done) {
    // stored is false when the download fails or the transfer ends incomplete; the lost-mouse
    // message is shown only in the second case. done always runs, queued onto this object's
    // thread.
    session_->post([this, slot, macro = std::move(macro),
                    done = std::move(done)](app::OperationContext& context) {
        auto memory = memoryOf(context);
        bool stored = memory.DownloadMacro(slot, macro.type, macro.name, macro.steps);
        if (stored && !memory.complete()) {
            stored = false;
            context.events.showMessage(kTransferLost, context.texts.macroEditorCapStr);
        }
        QMetaObject::invokeMethod(
            this, [done, stored] { done(stored); }, Qt::QueuedConnection);
    });
}

// done always runs on this object's thread, with an empty value when the read failed or the mouse
// was lost.
void SessionActions::loadMacro(int slot,
                               std::function<void(std::optional<macro::UploadedMacro>)> done) {
    session_->post([this, slot, done = std::move(done)](app::OperationContext& context) {
        auto memory = memoryOf(context);
        auto read = memory.UploadMacro(slot);
        // A lost mouse reads as zeros: nothing is opened from an incomplete read.
        if (!memory.complete()) {
            read.reset();
            context.events.showMessage(kTransferLost, context.texts.macroEditorCapStr);
        }
        QMetaObject::invokeMethod(
            this, [done, read = std::move(read)] { done(read); }, Qt::QueuedConnection);
    });
}

// Neither delete nor rename has a callback; the caller hears nothing back from this code.
void SessionActions::deleteMacro(int slot) {
    session_->post(
        [slot](app::OperationContext& context) { memoryOf(context).DeleteMouseMacro(slot); });
}

void SessionActions::renameMacro(int slot, std::string name) {
    session_->post([slot, name = std::move(name)](app::OperationContext& context) {
        memoryOf(context).RenameMouseMacro(slot, name);
    });
}

void SessionActions::backup() {
    // The proposed file name is built from today's date on the calling thread. The save dialog is
    // asked for from the device thread through context.questions, and a cancelled choice ends the
    // operation.
    const QDate today = QDate::currentDate();
    const std::string proposed =
        config::BackupRestore::proposedFileName(today.year(), today.month(), today.day());
    session_->post([this, proposed](app::OperationContext& context) {
        const auto file = context.questions.chooseFile(
            {.caption = {}, .filter = kBackupFilter, .suggestedName = proposed, .save = true});
        if (!file) return;
        config::BackupRestore backup(context.sync.services(), context.sync, {});
        const config::BackupResult result = backup.Backup(*file);
        // Written and NoMouse show nothing. ReadFailed shows a fixed sentence. CannotWrite shows
        // the problem the backup reported.
        switch (result.outcome) {
            case config::BackupOutcome::Written:
            case config::BackupOutcome::NoMouse:
                break;
            case config::BackupOutcome::ReadFailed:
                context.events.showMessage(
                    "The mouse did not answer every read, so nothing was written.", {});
                break;
            case config::BackupOutcome::CannotWrite:
                context.events.showMessage(result.problem, {});
                break;
        }
    });
}

void SessionActions::restore() {
    session_->post([this](app::OperationContext& context) {
        const auto file = context.questions.chooseFile(
            {.caption = {}, .filter = kBackupFilter, .suggestedName = {}, .save = false});
        if (!file) return;
        // The restore gets a callback that saves the settings file. Only CannotOpen is reported
        // here.
        config::BackupRestore restore(context.sync.services(), context.sync,
                                      [this] { saveAndTell(); });
        const config::RestoreResult result = restore.Restore(*file);
        if (result.outcome == config::RestoreOutcome::CannotOpen) {
            context.events.showMessage(result.problem, {});
        }
    });
}

void SessionActions::reset() {
    // Reset's result is discarded.
    session_->post([](app::OperationContext& context) { (void)context.sync.Reset(); });
}

void SessionActions::autoAdjustLift() {
    // The wait is made and registered before posting, so endDialogs can cancel it even if the
    // dialog never opens.
    auto wait = newDialogWait();
    session_->post([this, wait](app::OperationContext& context) {
        // Inside the callback the device thread queues the dialog's opening onto this object's
        // thread, then blocks in wait(). OK finishes with 1, and any other end finishes with no
        // value, so the callback returns true only on OK.
        context.sync.autoAdjustLift([&] {
            QMetaObject::invokeMethod(
                this,
                [this, wait] {
                    TextDialogFields fields;
                    fields.mode = DialogMode::AutoLift;
                    fields.caption = window_->texts().adjustLiftStr[4];
                    window_->textDialog().openWith(
                        fields, [wait](DialogResult result, const TextDialogFields&) {
                            wait->finish(result == DialogResult::Ok ? std::optional<int>(1)
                                                                    : std::nullopt);
                        });
                },
                Qt::QueuedConnection);
            return wait->wait([](int) {}).has_value();
        });
    });
}

void SessionActions::manualAdjustLift() {
    auto wait = newDialogWait();
    session_->post([this, wait](app::OperationContext& context) {
        // The dialog starts at the current value. Its test handler passes values in through
        // wait->tryValue, while the blocked wait() is given a callback that forwards them to
        // tryValue on the device thread. After each test value, the injector, if present, gives
        // the pointer a nudge.
        context.sync.manualAdjustLift([&](std::uint16_t current,
                                          const std::function<void(std::uint16_t)>& tryValue)
                                          -> std::optional<std::uint16_t> {
            QMetaObject::invokeMethod(
                this,
                [this, wait, current] {
                    TextDialogWindow& dialog = window_->textDialog();
                    dialog.setLiftTestHandler([this, wait](const LiftTestStart& start) {
                        wait->tryValue(start.value);
                        if (parts_.injector != nullptr) app::liftOffTestNudge(*parts_.injector);
                    });
                    TextDialogFields fields;
                    fields.mode = DialogMode::ManualLift;
                    fields.caption = window_->texts().adjustLiftStr[6];
                    fields.text = std::to_string(current);
                    fields.value = current;
                    dialog.openWith(
                        fields, [wait](DialogResult result, const TextDialogFields& back) {
                            wait->finish(result == DialogResult::Ok ? std::optional<int>(back.value)
                                                                    : std::nullopt);
                        });
                },
                Qt::QueuedConnection);
            const auto confirmed =
                wait->wait([&](int value) { tryValue(static_cast<std::uint16_t>(value)); });
            // A cancel, or a value outside 0..kLiftValueMaximum, returns empty, so no value is
            // committed.
            if (!confirmed || *confirmed < 0 || *confirmed > kLiftValueMaximum) return {};
            return static_cast<std::uint16_t>(*confirmed);
        });
    });
}

void SessionActions::setOsd(bool on) {
    {
        std::lock_guard lock(settingsMutex_);
        settings_.osd = on;
    }
    // The display is switched at once on the calling thread, before the window is refreshed and
    // the file is saved.
    parts_.display.setEnabled(on);
    showSettings();
    saveAndTell();
}

void SessionActions::setDisableAcceleration(bool on) {
    {
        std::lock_guard lock(settingsMutex_);
        settings_.disableAcceleration = on;
    }
    // Only switching acceleration off acts on the system. A failure is reported only when it comes
    // with a message, and the setting stays stored either way.
    if (on && parts_.acceleration != nullptr) {
        const platform::AccelerationOutcome outcome = parts_.acceleration->switchAccelerationOff();
        if (!outcome.switchedOff && !outcome.message.empty()) {
            session_->post([message = outcome.message](app::OperationContext& context) {
                context.events.showMessage(message, {});
            });
        }
    }
    showSettings();
    saveAndTell();
}

void SessionActions::setApplicationEnabled(int profile, bool enabled) {
    session_->post([this, profile, enabled](app::OperationContext& context) {
        const bool now = context.model.read([&](const config::ConfigurationModel& model) {
            return model.profiles[profile].application.enabled;
        });
        // Toggled only when the model differs from the request; the toggle is given a callback
        // that saves the settings.
        if (now != enabled)
            app::toggleApplication(context.model, profile, [this] { saveAndTell(); });
    });
}

void SessionActions::chooseApplication(int profile) {
    session_->post([this, profile](app::OperationContext& context) {
        // choose and askName capture the context by reference. They are valid only while this
        // operation runs, which is when the application helpers below call them.
        const app::ChooseApplication choose = [&] {
            return context.questions.chooseFile(
                {.caption = {}, .filter = kApplicationFilter, .suggestedName = {}, .save = false});
        };
        const app::AskName askName = [&](const std::string& proposed) {
            return context.questions.enterName(context.texts.capInputStr[0], proposed);
        };
        const bool hasApplication = context.model.read([&](const config::ConfigurationModel& m) {
            return !m.profiles[profile].application.path.empty();
        });
        const auto save = [this] { saveAndTell(); };
        // A profile that already has a path has its application replaced; otherwise one is added.
        if (hasApplication) {
            app::replaceApplication(context.model, profile, choose, askName, parts_.displayName,
                                    save);
        } else {
            app::addApplication(context.model, profile, choose, askName, parts_.displayName, save);
        }
    });
}

}  // namespace tq58n::ui
