/*
 * Turns the session's global key and mouse inputs into the macro recorder's events and hands them
 * to the recorder. recorderKey copies a key's make code, extended flag, virtual key and direction.
 * recorderMouse maps the pressed and released button bits to down and up flags through one table,
 * then adds the wheel and the cursor position. feedRecorder does nothing while the recorder is
 * idle and no hot key change is under way. Otherwise it passes keys on, and it passes mouse
 * reports on only when the hot key is not being changed, tagged with whether the pointer is over
 * the recorder's controls.
 */
#include "ui/state/recorder_input.h"

namespace tq58n::ui {

namespace {

struct ButtonFlags {
    std::uint8_t bit;
    std::uint16_t down;
    std::uint16_t up;
};

// Each row pairs a platform button bit with the recorder's down and up flags; a report carrying
// the same bit in both pressed and released gets both flags.
constexpr ButtonFlags kButtons[] = {
    {platform::kLeftButton, macro::mouse_flag::kLeftDown, macro::mouse_flag::kLeftUp},
    {platform::kRightButton, macro::mouse_flag::kRightDown, macro::mouse_flag::kRightUp},
    {platform::kMiddleButton, macro::mouse_flag::kMiddleDown, macro::mouse_flag::kMiddleUp},
    {platform::kFourthButton, macro::mouse_flag::kFourthDown, macro::mouse_flag::kFourthUp},
    {platform::kFifthButton, macro::mouse_flag::kFifthDown, macro::mouse_flag::kFifthUp},
};

}  // namespace

macro::RecorderKeyEvent recorderKey(const platform::KeyInput& key) {
    macro::RecorderKeyEvent event;
    event.makeCode = key.makeCode;
    event.extended = key.extended;
    event.virtualKey = key.windowsVirtualKey;
    event.down = key.pressed;
    return event;
}

macro::RecorderMouseEvent recorderMouse(const platform::MouseInput& mouse,
                                        std::optional<platform::DesktopPoint> cursor) {
    macro::RecorderMouseEvent event;
    for (const auto& b : kButtons) {
        if ((mouse.pressed & b.bit) != 0) event.buttonFlags |= b.down;
        if ((mouse.released & b.bit) != 0) event.buttonFlags |= b.up;
    }
    // A zero delta adds no wheel flag and leaves the event's wheel delta at its default.
    if (mouse.wheelDelta != 0) {
        event.buttonFlags |= macro::mouse_flag::kWheel;
        event.wheelDelta = mouse.wheelDelta;
    }
    // Without a cursor position the event keeps its default cursor.
    if (cursor) event.cursor = macro::CursorPoint{cursor->x, cursor->y};
    return event;
}

void feedRecorder(macro::MacroRecorder& recorder, const platform::GlobalInput& input,
                  std::optional<platform::DesktopPoint> cursor, std::uint64_t now,
                  bool overRecorderControls) {
    if (recorder.state() == macro::RecorderState::Idle && !recorder.changingHotKey()) return;
    if (const auto* key = std::get_if<platform::KeyInput>(&input)) {
        recorder.onKey(recorderKey(*key), now);
        return;
    }
    // Any input that is not a key is read as a mouse report, and it is dropped while a new hot key
    // is awaited.
    if (recorder.changingHotKey()) return;
    auto event = recorderMouse(std::get<platform::MouseInput>(input), cursor);
    event.overRecorderControls = overRecorderControls;
    recorder.onMouse(event, now);
}

}  // namespace tq58n::ui
