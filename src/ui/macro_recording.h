#pragma once
// A macro recorded from the button settings dialog: the session's keyboards and mice are fed to
// the macro recorder while its hot key has started it; the steps are handed over when it stops.

#include <QElapsedTimer>
#include <functional>
#include <string>

#include "macro/macro_recorder.h"
#include "ui/global_input_reader.h"

namespace tq58n::ui {

class MacroRecording final : private macro::RecorderHost {
public:
    struct Events {
        std::function<void(const std::string&)> message;  // empty: the message goes
        std::function<void(const macro::MacroSteps&)> stopped;
        // Whether the pointer is on the dialog's own record button (its clicks are no steps).
        std::function<bool()> overRecordButton;
    };

    MacroRecording(const texts::TextTables& texts, GlobalInputOpener opener, Events events);
    ~MacroRecording() override;

    // Opens the input and arms the recorder; the reason when the input cannot be read.
    [[nodiscard]] std::string start();
    void stop();
    bool active() const { return input_.isOpen(); }

    // One event of the input, as the reader takes them.
    void feed(const platform::GlobalInput& input);

private:
    void appendStep(const macro::MacroItem& step) override { steps_.push_back(step); }
    void insertStep(const macro::MacroItem& step) override { steps_.push_back(step); }
    void showLastingMessage(const std::string& text) override { events_.message(text); }
    void clearLastingMessage() override { events_.message({}); }
    void hotKeyChanged(std::uint16_t) override {}
    void recorderStopped() override;
    std::uint64_t now() const;

    Events events_;
    macro::MacroRecorder recorder_;
    GlobalInputReader input_;
    QElapsedTimer clock_;
    macro::MacroSteps steps_;
};

}  // namespace tq58n::ui
