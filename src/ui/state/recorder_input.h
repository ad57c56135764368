#pragma once
// The session's global keyboard and mouse input as the macro recorder takes it: evdev keys with
// their set-1 make codes become key events, mouse reports become button-flag events.

#include <optional>

#include "macro/macro_recorder.h"
#include "platform/global_input_source.h"

namespace tq58n::ui {

macro::RecorderKeyEvent recorderKey(const platform::KeyInput& key);
macro::RecorderMouseEvent recorderMouse(const platform::MouseInput& mouse,
                                        std::optional<platform::DesktopPoint> cursor);

// Feeds one input to the recorder: keys always, mouse reports unless a new hot key is awaited.
void feedRecorder(macro::MacroRecorder& recorder, const platform::GlobalInput& input,
                  std::optional<platform::DesktopPoint> cursor, std::uint64_t now);

}  // namespace tq58n::ui
