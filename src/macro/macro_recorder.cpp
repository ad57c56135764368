/*
 * Turns key and mouse events, each with a millisecond time, into macro steps that it hands to a
 * RecorderHost. start() arms the recorder, the hot key's release begins Recording, and a hot-key
 * press during Recording or Capture ends it through stop(). startCapture() makes the next
 * recordable key, button press or whole wheel notch into one inserted instruction, then the state
 * drops back to Idle. beginHotKeyChange() takes the next key event, in any state, as the new hot
 * key. Key and mouse handling share lastEvent_ for wait steps; keyDown_ filters out auto-repeat,
 * and lastPosition_ makes later cursor steps relative.
 */
#include "macro/macro_recorder.h"

#include <algorithm>

#include "functions/key_vocabulary.h"
#include "functions/scan_code_table.h"
#include "macro/text_format.h"

namespace tq58n::macro {
namespace {

constexpr std::size_t kStartText = 16;  // "Press %s to start recording."
constexpr std::size_t kStopText = 17;   // "Press %s to stop recording."
constexpr int kWheelNotch = 120;
// Added to the make code of an extended key before the table lookup, so make code 0x1C with the
// extended flag is looked up as 0xE01C.
constexpr std::uint16_t kExtendedBase = 0xE000;
constexpr std::uint8_t kPauseVirtualKey = 19;
constexpr int kPauseScanCode = 197;
constexpr std::uint8_t kFakeVirtualKey = 255;
constexpr std::uint8_t kPausePrefixMakeCode = 69;
constexpr int kLang1 = 0x90;  // keys that send no key-down of their own
constexpr int kLang2 = 0x91;

// Japanese keys whose usage follows from the virtual key, not from the table.
struct Override {
    std::uint8_t virtualKey, makeCode;
    int usage;
};
// Each entry is matched on both virtual key and make code, before the scan-code table is
// consulted.
constexpr std::array<Override, 5> kOverrides{
    {{29, 123, 139}, {28, 121, 138}, {242, 112, 136}, {220, 125, 137}, {226, 115, 135}}};

}  // namespace

// The stored make code is looked up as a non-extended scan code, with no override or Pause rule
// applied.
std::string MacroRecorder::hotKeyName() const {
    return functions::KeyName(functions::UsageFromScanCode(settings_.hotKey));
}

void MacroRecorder::start() {
    // Clears per-recording state so that delays, held keys and relative moves do not carry over
    // from an earlier recording. With lastEvent_ at 0, the first recorded event gets no wait
    // before it.
    lastPosition_.reset();
    keyDown_.fill(false);
    lastEvent_ = 0;
    state_ = RecorderState::Armed;
    host_.showLastingMessage(formatText(texts_.msgStr[kStartText], {hotKeyName()}));
}

void MacroRecorder::stop() {
    state_ = RecorderState::Idle;
    host_.clearLastingMessage();
    host_.recorderStopped();
}

void MacroRecorder::startCapture() {
    state_ = RecorderState::Capture;
}

void MacroRecorder::beginHotKeyChange() {
    changingHotKey_ = true;
}

// The order matters: Pause's fake prefix key is dropped (0) first, the overrides are checked next,
// and only then the table. Pause maps to one fixed scan code whatever its make code is.
int MacroRecorder::usageOf(const RecorderKeyEvent& event) {
    if (event.virtualKey == kFakeVirtualKey && event.makeCode == kPausePrefixMakeCode) return 0;
    for (const auto& o : kOverrides) {
        if (o.virtualKey == event.virtualKey && o.makeCode == event.makeCode) return o.usage;
    }
    int code = event.makeCode + (event.extended ? kExtendedBase : 0);
    if (event.virtualKey == kPauseVirtualKey) code = kPauseScanCode;
    return functions::UsageFromScanCode(code);
}

void MacroRecorder::appendDelay(std::uint64_t now) {
    // A wait needs an earlier event (lastEvent_ not 0) and a clock that moved forward. The gap is
    // capped at 0xFFFF, so 70000 ms gives a 65535 ms WaitLong and 180 ms gives a WaitShort.
    if (settings_.recordDelays && lastEvent_ != 0 && now > lastEvent_) {
        host_.appendStep(
            waitStep(static_cast<long long>(std::min<std::uint64_t>(now - lastEvent_, 0xFFFF))));
    }
}

void MacroRecorder::onKey(const RecorderKeyEvent& event, std::uint64_t now) {
    // Checked before the state, so a hot-key change works even while recording. The event's make
    // code is taken whether the key went down or up, and its extended flag is ignored.
    if (changingHotKey_) {
        changingHotKey_ = false;
        settings_.hotKey = event.makeCode;
        host_.hotKeyChanged(event.makeCode);
        return;
    }
    switch (state_) {
        case RecorderState::Idle:
            return;
        case RecorderState::Armed:
            // Recording starts on the hot key's release, so its press is not recorded.
            if (!event.down && event.makeCode == settings_.hotKey) {
                host_.showLastingMessage(formatText(texts_.msgStr[kStopText], {hotKeyName()}));
                state_ = RecorderState::Recording;
            }
            return;
        case RecorderState::Recording:
        case RecorderState::Capture:
            break;
    }
    // The hot key is matched by make code alone, so it ends both Recording and Capture.
    if (event.down && event.makeCode == settings_.hotKey) {
        stop();
        return;
    }
    const int usage = usageOf(event);
    // A key step carries the usage in one byte; 0 means the key is not recorded.
    if (usage <= 0 || usage > 255) return;
    const auto u = static_cast<std::uint8_t>(usage);
    // A capture inserts a press-release pair at the editor's cursor and skips both auto-repeat
    // tracking and wait steps.
    if (state_ == RecorderState::Capture) {
        host_.insertStep(keyStep(true, u));
        host_.insertStep(keyStep(false, u));
        state_ = RecorderState::Idle;
        return;
    }
    if (event.down && keyDown_[u]) return;  // auto-repeat of a held key
    // Indexed by usage, so the release clears the flag that the next press checks.
    keyDown_[u] = event.down;
    appendDelay(now);
    // The clock is shared with onMouse, so a wait always measures from the previous recorded event
    // of either kind.
    lastEvent_ = now;
    // These keys get a key-down step added before their own step, so a release records as a press
    // followed by a release.
    if (usage == kLang1 || usage == kLang2) host_.appendStep(keyStep(true, u));
    host_.appendStep(keyStep(event.down, u));
}

void MacroRecorder::onMouse(const RecorderMouseEvent& event, std::uint64_t now) {
    // A pending hot-key change waits for a key, so mouse events are ignored until it is done.
    if (changingHotKey_ ||
        (state_ != RecorderState::Recording && state_ != RecorderState::Capture)) {
        return;
    }
    namespace f = mouse_flag;
    const std::uint16_t flags = event.buttonFlags;
    std::uint8_t press = 0;
    std::uint8_t release = 0;
    // Only the left button is filtered here, so a click on the record or stop control is not
    // recorded; other buttons over the controls still are.
    if (!event.overRecorderControls) {
        if (flags & f::kLeftDown) press |= step_button::kLeft;
        if (flags & f::kLeftUp) release |= step_button::kLeft;
    }
    if (flags & f::kRightDown) press |= step_button::kRight;
    if (flags & f::kRightUp) release |= step_button::kRight;
    if (flags & f::kMiddleDown) press |= step_button::kMiddle;
    if (flags & f::kMiddleUp) release |= step_button::kMiddle;
    if (flags & f::kFourthDown) press |= step_button::kFourth;
    if (flags & f::kFourthUp) release |= step_button::kFourth;
    if (flags & f::kFifthDown) press |= step_button::kFifth;
    if (flags & f::kFifthUp) release |= step_button::kFifth;
    // Notches, truncated toward zero and held to what a wheel step carries (-16..15): a turn
    // of a part of a notch is no step, and a fast spin keeps its direction.
    const int count = std::clamp(event.wheelDelta / kWheelNotch, -16, 15);
    // A wheel flag counts only with a whole notch: a delta of 90 gives 0 and no step, while -240
    // gives -2.
    const bool wheel = (flags & f::kWheel) && count != 0;

    if (state_ == RecorderState::Capture) {
        // A release alone does not end a capture. A press takes precedence over a wheel turn in
        // the same event.
        if (press == 0 && !wheel) return;
        if (press != 0) {
            host_.insertStep(buttonsStep(true, press));
            host_.insertStep(buttonsStep(false, press));
        } else {
            host_.insertStep(wheelStep(count));
        }
        state_ = RecorderState::Idle;
        host_.recorderStopped();
        return;
    }

    // With cursor tracking on, a tick fires when more than trackIntervalMs have passed since the
    // last recorded event. With interval 200, last 1000 and now 1250, it ticks. The first event
    // only starts the clock.
    bool tick = false;
    if (settings_.recordCursorTrack) {
        if (lastEvent_ == 0) {
            lastEvent_ = now;
        } else {
            tick = now > lastEvent_ &&
                   now - lastEvent_ > static_cast<std::uint64_t>(settings_.trackIntervalMs);
        }
    }
    const bool button = press != 0 || release != 0;
    if (!button && !wheel && !tick) return;  // plain movement records nothing

    appendDelay(now);
    // Click positions add a cursor move to button events; without that setting, only ticks move
    // the cursor.
    const bool move = settings_.recordClickPositions ? (button || tick) : tick;
    if (move && event.cursor) {
        const CursorPoint at = *event.cursor;
        // Only the first move is absolute. Later ones are int16 differences from the last point,
        // and a zero difference writes no step while still updating the point.
        if (lastPosition_) {
            const auto dx = static_cast<std::int16_t>(at.x - lastPosition_->x);
            const auto dy = static_cast<std::int16_t>(at.y - lastPosition_->y);
            if (dx != 0 || dy != 0) host_.appendStep(moveStep(dx, dy));
        } else {
            host_.appendStep(moveToSignedStep(at.x, at.y));
        }
        lastPosition_ = at;
    }
    // Set after appendDelay, so the next wait is measured from this event. Events that record
    // nothing leave the clock where it was.
    lastEvent_ = now;
    // Within one event the steps go press, then release, then wheel.
    if (press != 0) host_.appendStep(buttonsStep(true, press));
    if (release != 0) host_.appendStep(buttonsStep(false, release));
    if (wheel) host_.appendStep(wheelStep(count));
}

}  // namespace tq58n::macro
