/*
 * Carries the session's events and questions from its device and input-report threads onto the
 * user-interface thread. Each event handler copies what it needs into a lambda that post() queues
 * on this object, and the work runs there in the order it was posted. A question becomes a dialog
 * whose close answers the shared QuestionReply. Dialogs an operation waits on are kept in waiting_
 * so that endQuestions() can reject them when the mouse goes away. refresh() and showState() keep
 * the main window, the on-screen display and the macro windows in step with the session's model
 * and DeviceState.
 */
#include "ui/session_bridge.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/skin_painter.h"

namespace tq58n::ui {

namespace {

const char* const kProgramCaption = "KALDOR TQ-58N";

QString captionOr(const std::string& caption) {
    // An empty caption falls back to the program's own caption, both here and for the question
    // dialogs.
    return caption.empty() ? QString::fromLatin1(kProgramCaption) : qs(caption);
}

}  // namespace

SessionBridge::SessionBridge(MainWindow& window, OsdWindow& display)
    : window_(window), display_(display) {}

void SessionBridge::showProgress(double fraction) {
    post([this, fraction] {
        window_.setProgress(fraction);
        if (editor_ != nullptr) editor_->setProgress(fraction);
    });
}

void SessionBridge::hideProgress() {
    post([this] {
        window_.setProgress(std::nullopt);
        if (editor_ != nullptr) editor_->setProgress(std::nullopt);
    });
}

void SessionBridge::modelChanged(std::uint64_t, unsigned) {
    // exchange() returns the earlier flag, so only the first change after a refresh queues another
    // one; later changes arrive while it waits and are shown by that same refresh.
    if (refreshQueued_.exchange(true)) return;
    post([this] {
        // The flag is cleared before the model is read, so a change that lands after the read
        // queues a new refresh instead of being lost.
        refreshQueued_ = false;
        refresh();
    });
}

void SessionBridge::refresh() {
    if (session_ == nullptr) return;
    // The model and its revision are read together. Every user of the model comes before the move
    // into the main window, which takes it last.
    auto [model, revision] = session_->model().versioned();
    display_.setProfiles(model);
    showMacroWindows(model, session_->state());
    window_.setModel(std::move(model), revision);
    showState(session_->state());
}

void SessionBridge::showMacroWindows(const config::ConfigurationModel& model,
                                     app::DeviceState state) {
    std::optional<config::ConfigurationModel> mouse;
    // The macro windows get a model only while the mouse is connected; in any other state they are
    // given an empty optional.
    if (state == app::DeviceState::Connected) mouse = model;
    if (functionList_ != nullptr) functionList_->setModel(mouse);
    if (editor_ != nullptr) editor_->setModel(mouse);
}

void SessionBridge::showMessage(const std::string& text, const std::string& caption) {
    post([this, text, caption] { showBox(text, caption, nullptr); });
}

void SessionBridge::closeEditors() {
    post([this] { endQuestions(); });
}

void SessionBridge::waitingOn(QDialog* dialog) {
    // Dialogs close with WA_DeleteOnClose, and their QPointers then turn null; dropping those
    // first keeps the list to dialogs that are still open.
    std::erase_if(waiting_, [](const QPointer<QDialog>& d) { return d.isNull(); });
    waiting_.emplace_back(dialog);
}

void SessionBridge::endQuestions() {
    // The list is swapped out for an empty one before the loop. Each reject() runs that dialog's
    // finished handler, which answers its reply.
    for (const QPointer<QDialog>& dialog : std::exchange(waiting_, {})) {
        if (dialog) dialog->reject();
    }
    window_.textDialog().closeRequest();
    window_.buttonDialog().closeRequest();
    if (editor_ != nullptr) editor_->closeRequest();
}

void SessionBridge::bringToFront() {
    post([this] { window_.bringToFront(); });
}

void SessionBridge::deviceStateChanged(app::DeviceState state) {
    post([this, state] { showState(state); });
}

void SessionBridge::showState(app::DeviceState state) {
    // Arrival and removal rebuild the macro windows' trees.
    if (session_ != nullptr &&
        (state == app::DeviceState::NoMouse) != (shownState_ == app::DeviceState::NoMouse)) {
        showMacroWindows(session_->model().snapshot(), state);
    }
    shownState_ = state;
    // Loading and Upgrading mark the window busy; any other state clears it.
    window_.setBusy(state == app::DeviceState::Loading || state == app::DeviceState::Upgrading);
    if (state == app::DeviceState::NoMouse || session_ == nullptr) {
        window_.setMouse(std::nullopt);
    } else {
        window_.setMouse(session_->identity());
    }
}

void SessionBridge::operationFailed(const std::string& what) {
    // The window already says "No device !!"; the sentence tells what was left undone.
    post([this, what] { showBox(what, {}, nullptr); });
}

void SessionBridge::tiltTouch(int, bool touchHeld) {
    if (touch_) post([this, touchHeld] { touch_(touchHeld); });
}

void SessionBridge::ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) {
    post([this, question, reply = std::move(reply)]() mutable {
        answer(question, std::move(reply));
    });
}

void SessionBridge::answer(const app::Question& question,
                           std::shared_ptr<app::QuestionReply> reply) {
    TextDialogWindow& dialog = window_.textDialog();
    switch (question.kind) {
        case app::Question::Kind::Acknowledge:
            showBox(question.text, question.caption, std::move(reply));
            return;
        case app::Question::Kind::YesNo:
        case app::Question::Kind::EnterName: {
            // While the window's own text dialog is open, a yes/no question gets a separate Qt
            // message box. A name question is answered at once with the empty answer that a
            // cancelled name dialog also gives.
            if (dialog.state().isOpen()) {
                // The window's own dialog is in use: a question waits for no dialog.
                if (question.kind == app::Question::Kind::YesNo) {
                    auto* box = new QMessageBox(QMessageBox::Question, captionOr(question.caption),
                                                qs(question.text),
                                                QMessageBox::Yes | QMessageBox::No, &window_);
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    // Yes counts only when the Yes button was clicked, so closing the box any
                    // other way answers no.
                    connect(box, &QMessageBox::finished, box, [box, reply](int) {
                        reply->answer({.yes = box->clickedButton() == box->button(QMessageBox::Yes),
                                       .text = {}});
                    });
                    box->open();
                } else {
                    reply->answer({});
                }
                return;
            }
            TextDialogFields fields;
            if (question.kind == app::Question::Kind::YesNo) {
                fields.mode = DialogMode::Question;
                // For a yes/no question the caption is the dialog's title. For a name question the
                // question's text becomes the caption, and the current name fills the field.
                fields.caption = question.caption.empty() ? kProgramCaption : question.caption;
                fields.message = question.text;
            } else {
                fields.mode = DialogMode::Name;
                fields.caption = question.text;
                fields.text = question.current;
            }
            const bool yesNo = question.kind == app::Question::Kind::YesNo;
            dialog.openWith(fields,
                            [reply, yesNo](DialogResult result, const TextDialogFields& back) {
                                if (yesNo) {
                                    reply->answer({.yes = result == DialogResult::Ok, .text = {}});
                                } else if (result == DialogResult::Ok) {
                                    reply->answer({.yes = true, .text = back.text});
                                } else {
                                    reply->answer({});
                                }
                            });
            return;
        }
        case app::Question::Kind::ChooseFile: {
            const config::FileQuestion& file = question.file;
            auto* chooser =
                new QFileDialog(&window_, qs(file.caption), QDir::homePath(), qs(file.filter));
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            chooser->setAcceptMode(file.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            chooser->setFileMode(file.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            if (!file.suggestedName.empty()) chooser->selectFile(qs(file.suggestedName));
            // "Backup File (*.bf)": a name typed without ".bf" gets it.
            if (const auto star = file.filter.find("*."); star != std::string::npos) {
                const auto end = file.filter.find_first_of(") ;", star);
                chooser->setDefaultSuffix(qs(file.filter.substr(star + 2, end - star - 2)));
            }
            connect(chooser, &QFileDialog::finished, chooser, [chooser, reply](int result) {
                const QStringList chosen = chooser->selectedFiles();
                // A cancelled dialog, or one that closes with no file selected, answers with the
                // empty reply.
                if (result == QDialog::Accepted && !chosen.isEmpty()) {
                    reply->answer({.yes = true, .text = chosen.front().toStdString()});
                } else {
                    reply->answer({});
                }
            });
            // Only the file dialog is tracked here; the name and yes/no dialogs are closed through
            // closeRequest() in endQuestions().
            waitingOn(chooser);
            chooser->open();
            return;
        }
    }
}

void SessionBridge::showBox(const std::string& text, const std::string& caption,
                            std::shared_ptr<app::QuestionReply> reply) {
    auto* box = new QMessageBox(QMessageBox::Information, captionOr(caption), qs(text),
                                QMessageBox::Ok, &window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Only a box that answers a question is tracked and answers when it closes; a plain message
    // box stays open through endQuestions().
    if (reply) {
        connect(box, &QMessageBox::finished, box,
                [reply](int) { reply->answer({.yes = true, .text = {}}); });
        waitingOn(box);
    }
    box->open();
}

}  // namespace tq58n::ui
