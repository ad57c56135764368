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
// `overRecorderControls`: the pointer is on the editor's record/stop button, whose left clicks
// are not steps.
void feedRecorder(macro::MacroRecorder& recorder, const platform::GlobalInput& input,
                  std::optional<platform::DesktopPoint> cursor, std::uint64_t now,
                  bool overRecorderControls = false);

}  // namespace tq58n::ui
