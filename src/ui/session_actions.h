#pragma once
// What the main window's clicks do: edits of the mouse go to the session's device thread as
// operations (the window never waits for them; it redraws from the session's events), the PC-side
// settings are kept here and saved with each change, and the lift-off dialogs run on the window
// while their operation waits on the device thread.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/dialog_wait.h"
#include "app/display_state.h"
#include "app/mouse_session.h"
#include "app/settings.h"
#include "app/user_settings.h"
#include "platform/acceleration_control.h"
#include "platform/input_injector.h"
#include "ui/function_list_window.h"
#include "ui/macro_editor_window.h"
#include "ui/macro_transfers.h"
#include "ui/main_window.h"
#include "ui/window_actions.h"

namespace tq58n::ui {

struct ActionParts {
    app::DisplayState& display;
    const app::UserSettings& files;
    // Optional: pointer acceleration (the Other page's option) and the lift-off test's nudge.
    platform::AccelerationControl* acceleration = nullptr;
    platform::InputInjector* injector = nullptr;
    // The name an application is shown with (from the desktop's entries).
    std::function<std::string(const std::string& path)> displayName;
};

class SessionActions final : public QObject, public WindowActions, public MacroTransfers {
public:
    SessionActions(ActionParts parts, app::Settings settings);

    // Before the first click: the session the edits go to and the window the dialogs open on.
    void attach(app::MouseSession& session, MainWindow& window) {
        session_ = &session;
        window_ = &window;
    }
    // The macro windows the main window's "Function list" and "Macro edit" show.
    void attachMacroWindows(FunctionListWindow& list, MacroEditorWindow& editor) {
        functionList_ = &list;
        editor_ = &editor;
    }
    // The program ends: lift-off dialogs that an operation waits for end as cancelled, also
    // those not opened yet.
    void endDialogs();

    // The settings in force: applications into the model, the display's switch, acceleration.
    // Once, before the first load.
    void applyAtStart();
    // Writes set.ini with the settings and the model's application table; from any thread.
    // Empty on success, else one sentence.
    std::string saveSettings();
    // The recorder's new hot key, kept in the settings file.
    void setHotkey(int makeCode);

    void clickProfile(int profile) override;
    void setProfileEnabled(int profile, bool enabled) override;
    void clickDpiLevel(int level) override;
    void toggleDpiLevelMask(int level) override;
    void dragDpi(int level, config::Axis axis, int step) override;
    void dragReportRate(int position) override;
    void dragLift(int distance) override;
    void setAngleSnapping(bool on) override;
    void setXyIndependent(bool independent) override;
    void applyAssignment(int profile, int button, functions::ButtonAssignment assignment) override;
    void backup() override;
    void restore() override;
    void reset() override;
    void autoAdjustLift() override;
    void manualAdjustLift() override;
    void setOsd(bool on) override;
    void setDisableAcceleration(bool on) override;
    void setApplicationEnabled(int profile, bool enabled) override;
    void chooseApplication(int profile) override;
    void openButtonSettings(int profile, int button) override;

    // The button settings dialog's OK: one operation on the device thread stores a picked macro
    // file in the button's macro slot (its entry address goes into p1 and p2), then commits.
    void commitButtonSettings(const ButtonDialogResult& result);

    void assignMacroFile(int profile, int button, const std::string& path) override;
    void setFunctionListShown(bool shown) override;
    void openMacroEditor() override;

    // MacroTransfers: one operation each on the device thread, answered on this thread.
    void storeMacro(int slot, EditorMacro macro, std::function<void(bool)> done) override;
    void loadMacro(int slot,
                   std::function<void(std::optional<macro::UploadedMacro>)> done) override;
    void deleteMacro(int slot) override;
    void renameMacro(int slot, std::string name) override;

private:
    using Edit = std::function<void(config::ConfigurationSync&)>;
    void edit(Edit change);
    void showSettings();
    void saveAndTell();

    std::shared_ptr<app::DialogWait> newDialogWait();

    ActionParts parts_;
    app::MouseSession* session_ = nullptr;
    MainWindow* window_ = nullptr;
    FunctionListWindow* functionList_ = nullptr;
    MacroEditorWindow* editor_ = nullptr;
    std::mutex waitsMutex_;
    std::vector<std::weak_ptr<app::DialogWait>> waits_;
    std::mutex settingsMutex_;  // the device thread saves too (restore, reset, applications)
    app::Settings settings_;
};

}  // namespace tq58n::ui
