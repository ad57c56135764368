/*
 * Records a macro outside the editor window: start opens the global input reader, clears old steps
 * and restarts the clock before arming the recorder, and each input event while the reader is open
 * reaches the recorder with the cursor position and a timestamp. When the recorder stops, the
 * input closes, the message is cleared and the collected steps go to the stopped event.
 */
#include "ui/macro_recording.h"

#include "ui/state/recorder_input.h"

namespace tq58n::ui {

MacroRecording::MacroRecording(const texts::TextTables& texts, GlobalInputOpener opener,
                               Events events)
    : events_(std::move(events)),
      recorder_(*this, texts),
      input_(std::move(opener), [this](const platform::GlobalInput& input) { feed(input); }) {}

MacroRecording::~MacroRecording() = default;

std::string MacroRecording::start() {
    if (active()) return {};
    // When the input cannot be opened, nothing is cleared or armed and the reason is returned.
    if (std::string problem = input_.open(); !problem.empty()) return problem;
    steps_.clear();
    clock_.start();
    recorder_.start();
    return {};
}

void MacroRecording::stop() {
    if (active()) recorder_.stop();
}

void MacroRecording::recorderStopped() {
    input_.close();
    events_.message({});
    if (events_.stopped) events_.stopped(std::exchange(steps_, {}));
}

std::uint64_t MacroRecording::now() const {
    // Never 0 once running.
    return static_cast<std::uint64_t>(clock_.elapsed()) + 1;
}

void MacroRecording::feed(const platform::GlobalInput& input) {
    if (!active()) return;
    const bool overRecord = events_.overRecordButton && events_.overRecordButton();
    feedRecorder(recorder_, input, input_.cursorPosition(), now(), overRecord);
}

}  // namespace tq58n::ui
