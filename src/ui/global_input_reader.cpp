/*
 * Opens the global input source on demand through the opener, watches its descriptor with a
 * QSocketNotifier and passes each event to the callback on the user-interface thread. The source
 * and notifier exist only between open and close, and both calls can be repeated.
 */
#include "ui/global_input_reader.h"

namespace tq58n::ui {

// An empty reason leaves out the parenthesised part.
std::string recordingUnavailable(const std::string& why) {
    return "Recording needs to read the keyboard and mouse in /dev/input" +
           (why.empty() ? std::string() : " (" + why + ")") +
           ". Add your user to the input group (sudo usermod -aG input $USER), log out and in "
           "again, and start tq58n anew.";
}

GlobalInputReader::GlobalInputReader(GlobalInputOpener opener,
                                     std::function<void(const platform::GlobalInput&)> onInput)
    : opener_(std::move(opener)), onInput_(std::move(onInput)) {}

GlobalInputReader::~GlobalInputReader() = default;

std::string GlobalInputReader::open() {
    // When the input is already open there is nothing to do, and the empty string reports success.
    if (source_) return {};
    if (!opener_) return recordingUnavailable("no input source");
    platform::GlobalInputSourceResult opened = opener_();
    if (!opened.source) return recordingUnavailable(opened.error);
    source_ = std::move(opened.source);
    // A negative descriptor gets no notifier, so the source stays open but no events arrive
    // through takeInput.
    if (source_->fd() >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(source_->fd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { takeInput(); });
    }
    return {};
}

void GlobalInputReader::close() {
    // Closing may come from the notifier's own signal (a hot key that stops the recording).
    if (notifier_) {
        notifier_->setEnabled(false);
        // release plus deleteLater is used instead of reset, because close can run inside the
        // notifier's own activated signal, and deleting the sender during its emission must be
        // avoided.
        notifier_.release()->deleteLater();
    }
    source_.reset();
}

std::optional<platform::DesktopPoint> GlobalInputReader::cursorPosition() {
    return source_ ? source_->cursorPosition() : std::nullopt;
}

void GlobalInputReader::takeInput() {
    if (!source_) return;
    for (const platform::GlobalInput& input : source_->takeInput()) {
        onInput_(input);
        // onInput_ may call close(), which resets source_; checking after each event stops the
        // loop from touching a source that is gone.
        if (!source_) return;  // the input closed what it was fed to (a recording's hot key)
    }
}

}  // namespace tq58n::ui
