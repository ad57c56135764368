#pragma once
// The windows' side of the mouse session: what the session tells (from its device thread and
// its input-report thread) is posted to the user-interface thread and shown there; what it asks
// is shown as a dialog there and answered when the dialog closes. Nothing here waits for the
// user-interface thread, and the user-interface thread never waits for the session.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/mouse_session.h"
#include "app/session_events.h"
#include "app/session_questions.h"
#include "ui/function_list_window.h"
#include "ui/macro_editor_window.h"
#include "ui/main_window.h"
#include "ui/osd_window.h"

namespace tq58n::ui {

class SessionBridge final : public QObject,
                            public app::SessionEvents,
                            public app::FrontEndQuestions {
public:
    SessionBridge(MainWindow& window, OsdWindow& display);

    // Before the session starts; the session outlives the bridge's use.
    void attach(const app::MouseSession& session) { session_ = &session; }
    // The macro windows follow the model and show the transfers' progress.
    void attachMacroWindows(FunctionListWindow& list, MacroEditorWindow& editor) {
        functionList_ = &list;
        editor_ = &editor;
    }
    // Called on the user-interface thread when the mouse's touch button is pressed or released.
    void onTouch(std::function<void(bool held)> touch) { touch_ = std::move(touch); }

    // SessionEvents, on any thread.
    void showProgress(double fraction) override;
    void hideProgress() override;
    void modelChanged(std::uint64_t revision, unsigned changes) override;
    void showMessage(const std::string& text, const std::string& caption) override;
    void closeEditors() override;
    void bringToFront() override;
    void deviceStateChanged(app::DeviceState state) override;
    void operationFailed(const std::string& what) override;
    void tiltTouch(int tilt, bool touchHeld) override;

    // FrontEndQuestions, on the device thread.
    void ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) override;

    // The user-interface thread: the window shows the session's model and state as they are now.
    void refresh();
    // The user-interface thread: the mouse in use went away. The questions an operation waits on
    // end as cancelled, so that the removal is not held up behind them.
    void endQuestions();

private:
    // Runs `work` on the user-interface thread, after what was posted before it.
    template <typename Work>
    void post(Work&& work) {
        QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::QueuedConnection);
    }
    void showState(app::DeviceState state);
    void showMacroWindows(const config::ConfigurationModel& model, app::DeviceState state);
    void answer(const app::Question& question, std::shared_ptr<app::QuestionReply> reply);
    void showBox(const std::string& text, const std::string& caption,
                 std::shared_ptr<app::QuestionReply> reply);
    // A dialog whose answer an operation waits on.
    void waitingOn(QDialog* dialog);

    MainWindow& window_;
    OsdWindow& display_;
    FunctionListWindow* functionList_ = nullptr;
    MacroEditorWindow* editor_ = nullptr;
    const app::MouseSession* session_ = nullptr;
    std::function<void(bool)> touch_;
    std::vector<QPointer<QDialog>> waiting_;
    app::DeviceState shownState_ = app::DeviceState::NoMouse;
    // A model refresh is waiting in the queue: later changes ride on it (a slider drag changes
    // the model at every step).
    std::atomic<bool> refreshQueued_{false};
};

}  // namespace tq58n::ui
