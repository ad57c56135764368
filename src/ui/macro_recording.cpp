#include "ui/macro_recording.h"

namespace tq58n::ui {

namespace {

macro::RecorderMouseEvent recorderEvent(const platform::MouseInput& input) {
    namespace f = macro::mouse_flag;
    struct Bit {
        std::uint8_t button;
        std::uint16_t down;
        std::uint16_t up;
    };
    constexpr Bit kBits[] = {{platform::kLeftButton, f::kLeftDown, f::kLeftUp},
                             {platform::kRightButton, f::kRightDown, f::kRightUp},
                             {platform::kMiddleButton, f::kMiddleDown, f::kMiddleUp},
                             {platform::kFourthButton, f::kFourthDown, f::kFourthUp},
                             {platform::kFifthButton, f::kFifthDown, f::kFifthUp}};
    macro::RecorderMouseEvent event;
    for (const Bit& bit : kBits) {
        if ((input.pressed & bit.button) != 0) event.buttonFlags |= bit.down;
        if ((input.released & bit.button) != 0) event.buttonFlags |= bit.up;
    }
    if (input.wheelDelta != 0) {
        event.buttonFlags |= f::kWheel;
        event.wheelDelta = input.wheelDelta;
    }
    return event;
}

}  // namespace

MacroRecording::MacroRecording(const texts::TextTables& texts, Events events)
    : events_(std::move(events)), recorder_(*this, texts) {}

MacroRecording::~MacroRecording() = default;

std::string MacroRecording::start(const SourceFactory& factory) {
    if (active()) return {};
    platform::GlobalInputSourceResult opened =
        factory ? factory()
                : platform::GlobalInputSourceResult{nullptr, "No input can be recorded here."};
    if (!opened.source) return opened.error;
    source_ = std::move(opened.source);
    if (source_->fd() >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(source_->fd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { takeInput(); });
    }
    steps_.clear();
    clock_.start();
    recorder_.start();
    return {};
}

void MacroRecording::stop() {
    if (active()) recorder_.stop();
}

void MacroRecording::recorderStopped() {
    notifier_.reset();
    source_.reset();
    events_.message({});
    if (events_.stopped) events_.stopped(std::exchange(steps_, {}));
}

std::uint64_t MacroRecording::now() const {
    // Never 0 once running.
    return static_cast<std::uint64_t>(clock_.elapsed()) + 1;
}

void MacroRecording::takeInput() {
    if (!source_) return;
    for (const platform::GlobalInput& input : source_->takeInput()) {
        feed(input);
        if (!source_) return;  // the hot key stopped it
    }
}

void MacroRecording::feed(const platform::GlobalInput& input) {
    if (!source_) return;
    if (const auto* key = std::get_if<platform::KeyInput>(&input)) {
        recorder_.onKey({key->makeCode, key->extended, key->windowsVirtualKey, key->pressed},
                        now());
        return;
    }
    macro::RecorderMouseEvent event = recorderEvent(std::get<platform::MouseInput>(input));
    if (const auto at = source_->cursorPosition()) event.cursor = macro::CursorPoint{at->x, at->y};
    event.overRecorderControls = events_.overRecordButton && events_.overRecordButton();
    recorder_.onMouse(event, now());
}

}  // namespace tq58n::ui
