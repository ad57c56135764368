#pragma once
// `tq58nctl watch`'s front end: each event of the mouse session as one line on standard output
// (text, or one JSON object per line with --json), flushed line by line so that a reader of a
// pipe sees it at once. Called from the session's threads; lines never interleave. It asks the
// user nothing: a message to acknowledge becomes a line (repeats a second apart), a Yes/No
// question is answered No, and file and name questions are cancelled.

#include <iosfwd>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/mouse_session.h"
#include "device/sleeper.h"

namespace tq58n::cli {

class WatchPrinter final : public app::SessionEvents, public app::FrontEndQuestions {
public:
    WatchPrinter(std::ostream& out, bool json) : out_(out), json_(json) {}

    // The session whose model a finished load is read from; set before it starts.
    void setSession(const app::MouseSession* session) { session_ = session; }

    void mouseArrived(const std::string& path, const device::MouseIdentity& identity) override;
    void mouseRemoved(const std::string& path) override;
    void configurationLoaded() override;
    void profileChanged(int profile) override;
    void dpiLevelChanged(int level, int xDpi, int yDpi) override;
    void bringToFront() override;
    void tiltTouch(int tilt, bool touchHeld) override;
    void operationFailed(const std::string& what) override;
    void showMessage(const std::string& text, const std::string& caption) override;

    void ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) override;

private:
    void print(const nlohmann::ordered_json& event, const std::string& text);

    std::ostream& out_;
    bool json_;
    const app::MouseSession* session_ = nullptr;
    std::mutex mutex_;  // one line at a time; guards touchHeld_
    bool touchHeld_ = false;
    device::SystemSleeper sleeper_;
    int acknowledged_ = 0;  // device thread only
};

}  // namespace tq58n::cli
