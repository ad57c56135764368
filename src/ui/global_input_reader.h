#pragma once
// The session's keyboards and mice as the macro recorder reads them. The program has one way to
// open them (the platform's evdev source, or a test's fake); each window that records opens
// them only while it needs them, so a hidden tray program reads no keystrokes.

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/global_input_source.h"

namespace tq58n::ui {

using GlobalInputOpener = std::function<platform::GlobalInputSourceResult()>;

// What the user reads when the input cannot be opened: why, and how to get access.
std::string recordingUnavailable(const std::string& why);

class GlobalInputReader {
public:
    // `onInput` gets each event as it arrives, on the user-interface thread.
    GlobalInputReader(GlobalInputOpener opener,
                      std::function<void(const platform::GlobalInput&)> onInput);
    ~GlobalInputReader();

    // Opens the input (nothing when it is open); the user's message when it cannot be read.
    [[nodiscard]] std::string open();
    void close();
    bool isOpen() const { return source_ != nullptr; }
    // Where the pointer is on the desktop, where the session tells.
    std::optional<platform::DesktopPoint> cursorPosition();

private:
    void takeInput();

    GlobalInputOpener opener_;
    std::function<void(const platform::GlobalInput&)> onInput_;
    std::unique_ptr<platform::GlobalInputSource> source_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tq58n::ui
