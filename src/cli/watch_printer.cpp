/*
 * Turns each session event and front-end question into one line on the output stream, either
 * compact JSON or text as chosen at construction. Every line goes through print(), which holds
 * mutex_ while writing and ends with std::endl, so lines from the session's threads never mix and
 * each is flushed at once. configurationLoaded() reads the current profile and DPI level from the
 * session given to setSession(). tiltTouch() keeps the last touch state so that only changes are
 * printed. ask() answers every question itself, without waiting for a person.
 */
#include "cli/watch_printer.h"

#include <ostream>

#include "config/conversions.h"

namespace tq58n::cli {

void WatchPrinter::print(const nlohmann::ordered_json& event, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (json_) {
        // dump() with no indent gives a single line, and ordered_json keeps the keys in insertion
        // order, so "event" always comes first.
        out_ << event.dump() << std::endl;
    } else {
        out_ << text << std::endl;
    }
}

void WatchPrinter::mouseArrived(const std::string& path, const device::MouseIdentity& identity) {
    print({{"event", "arrived"},
           {"path", path},
           {"firmware_version", identity.firmwareVersion},
           {"feature_variant", identity.featureVariant},
           {"dpi_step_count", identity.dpiStepCount}},
          "Mouse arrived: " + path + " (firmware version " +
              std::to_string(identity.firmwareVersion) + ")");
}

void WatchPrinter::mouseRemoved(const std::string& path) {
    print({{"event", "removed"}, {"path", path}}, "Mouse removed: " + path);
}

void WatchPrinter::configurationLoaded() {
    // Stays -1 in both fields when setSession() was never called.
    int profile = -1, level = -1;
    if (session_ != nullptr) {
        // The two values are copied out inside the read callback and printed only after read()
        // returns.
        session_->model().read([&](const config::ConfigurationModel& model) {
            profile = model.currentProfile;
            level = model.currentDpiLevel;
        });
    }
    print({{"event", "loaded"}, {"profile", profile}, {"dpi_level", level}},
          "Configuration loaded: profile " + std::to_string(profile) + ", DPI level " +
              std::to_string(level));
}

void WatchPrinter::profileChanged(int profile) {
    print({{"event", "profile"}, {"profile", profile}}, "Profile " + std::to_string(profile));
}

void WatchPrinter::dpiLevelChanged(int level, int xDpi, int yDpi) {
    print({{"event", "dpi_level"}, {"level", level}, {"x", xDpi}, {"y", yDpi}},
          "DPI level " + std::to_string(level) + ": " + std::to_string(xDpi) + " x " +
              std::to_string(yDpi) + " DPI");
}

void WatchPrinter::bringToFront() {
    print({{"event", "window_request"}}, "Window request");
}

void WatchPrinter::tiltTouch(int tilt, bool touchHeld) {
    bool touchChanged;
    {
        // Compare and store under one lock, so two threads cannot both see the same change; the
        // lock is released before print(), which takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        touchChanged = touchHeld != touchHeld_;
        touchHeld_ = touchHeld;
    }
    // From released to held prints "Touch held"; a second call that is still held prints nothing.
    if (touchChanged) {
        print({{"event", "touch"}, {"held", touchHeld}},
              touchHeld ? "Touch held" : "Touch released");
    }
    // A tilt of 0 prints nothing; when both appear, the touch line comes first.
    if (tilt != 0) print({{"event", "tilt"}, {"amount", tilt}}, "Tilt " + std::to_string(tilt));
}

void WatchPrinter::operationFailed(const std::string& what) {
    print({{"event", "failed"}, {"message", what}}, "Failed: " + what);
}

void WatchPrinter::showMessage(const std::string& text, const std::string& caption) {
    print({{"event", "message"}, {"caption", caption}, {"text", text}}, caption + ": " + text);
}

void WatchPrinter::ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) {
    switch (question.kind) {
        case app::Question::Kind::Acknowledge:
            // A repeated message (the firmware-too-old flow's) does not flood the output.
            if (acknowledged_++ > 0) sleeper_.sleepMs(1000);
            showMessage(question.text, question.caption);
            // The message is acknowledged with true right after its line is printed.
            reply->answer({true, std::nullopt});
            return;
        case app::Question::Kind::YesNo:
            // Answered at once with false, so the caller goes on as if the user had said No.
            reply->answer({false, std::nullopt});
            return;
        case app::Question::Kind::ChooseFile:
        case app::Question::Kind::EnterName:
            break;
    }
    // Only ChooseFile and EnterName reach this point, and their replies are cancelled.
    reply->cancel();
}

}  // namespace tq58n::cli
