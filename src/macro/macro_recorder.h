#pragma once
// The macro recorder's rules: which key, button, wheel and cursor events become which steps,
// the recorder hot key that starts and stops a recording, and the capture of one instruction.
// Platform-neutral: the windows (or a test) feed it events and the current time, and it hands
// the steps to a host that owns the macro being edited.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "macro/macro_step.h"
#include "texts/text_tables.h"

namespace tq58n::macro {

inline constexpr std::uint16_t kDefaultRecorderHotKey = 68;  // the F10 key's make code

struct RecorderSettings {
    std::uint16_t hotKey = kDefaultRecorderHotKey;  // RecorderHotKey: a make code
    bool recordDelays = true;                       // "Record intervals"
    bool recordClickPositions = false;
    bool recordCursorTrack = false;
    int trackIntervalMs = 200;  // 50 or 200
};

enum class RecorderState { Idle, Armed, Recording, Capture };

// A key went down or up. Repeats of a held key arrive as further downs.
struct RecorderKeyEvent {
    std::uint8_t makeCode = 0;  // set-1 make code
    bool extended = false;      // the key came with an E0 or E1 prefix
    // The few virtual keys the rules look at: 19 Pause, 28/29/220/226/242 the Japanese keys,
    // 255 the fake key of Pause's prefix; 0 for any other key.
    std::uint8_t virtualKey = 0;
    bool down = true;
};

// Button flags of one mouse event, with the bit values of the system's raw mouse input.
namespace mouse_flag {
inline constexpr std::uint16_t kLeftDown = 0x0001;
inline constexpr std::uint16_t kLeftUp = 0x0002;
inline constexpr std::uint16_t kRightDown = 0x0004;
inline constexpr std::uint16_t kRightUp = 0x0008;
inline constexpr std::uint16_t kMiddleDown = 0x0010;
inline constexpr std::uint16_t kMiddleUp = 0x0020;
inline constexpr std::uint16_t kFourthDown = 0x0040;
inline constexpr std::uint16_t kFourthUp = 0x0080;
inline constexpr std::uint16_t kFifthDown = 0x0100;
inline constexpr std::uint16_t kFifthUp = 0x0200;
inline constexpr std::uint16_t kWheel = 0x0400;
}  // namespace mouse_flag

struct CursorPoint {
    int x = 0;
    int y = 0;
};

struct RecorderMouseEvent {
    std::uint16_t buttonFlags = 0;  // mouse_flag bits
    int wheelDelta = 0;             // 120 per notch, positive away from the user
    // Where the pointer is now; nothing where the desktop does not tell (then no movement step).
    std::optional<CursorPoint> cursor;
    // The pointer is on the editor's own record or stop button: its left clicks are not steps.
    bool overRecorderControls = false;
};

// What the recorder asks of the editor that shows the macro.
class RecorderHost {
public:
    virtual ~RecorderHost() = default;
    // Recording: a step at the end of the macro (the editor scrolls to it and recounts bytes).
    virtual void appendStep(const MacroItem& step) = 0;
    // Capture: a step at the editor's cursor, which then moves one row on.
    virtual void insertStep(const MacroItem& step) = 0;
    virtual void showLastingMessage(const std::string& text) = 0;
    virtual void clearLastingMessage() = 0;
    // The new hot key is to be kept in the settings file.
    virtual void hotKeyChanged(std::uint16_t makeCode) = 0;
    // Recording or a capture ended: the editor restarts its 1200 ms settle timer and redraws.
    virtual void recorderStopped() = 0;
};

class MacroRecorder {
public:
    MacroRecorder(RecorderHost& host, const texts::TextTables& texts)
        : host_(host), texts_(texts) {}

    RecorderSettings& settings() { return settings_; }
    RecorderState state() const { return state_; }
    bool changingHotKey() const { return changingHotKey_; }

    // The record command: watch for the hot key's release.
    void start();
    // The stop command, or the hot key pressed while recording.
    void stop();
    // "Insert keyboard / mouse or scroll instruction": the next key, press or wheel event.
    void startCapture();
    // "Change recording hotkey": the next key becomes the hot key.
    void beginHotKeyChange();
    // The window that waited for the new hot key went away: the old one stays.
    void cancelHotKeyChange() { changingHotKey_ = false; }

    // `now` is a millisecond clock that never reads 0 once running.
    void onKey(const RecorderKeyEvent& event, std::uint64_t now);
    void onMouse(const RecorderMouseEvent& event, std::uint64_t now);

    // The text of a key by its make code, as the recorder's messages name the hot key.
    std::string hotKeyName() const;

private:
    // The usage of a key event, 0 when the key is not recorded.
    static int usageOf(const RecorderKeyEvent& event);
    void appendDelay(std::uint64_t now);

    RecorderHost& host_;
    const texts::TextTables& texts_;
    RecorderSettings settings_;
    RecorderState state_ = RecorderState::Idle;
    bool changingHotKey_ = false;
    std::uint64_t lastEvent_ = 0;  // 0: none yet
    std::array<bool, 256> keyDown_{};
    std::optional<CursorPoint> lastPosition_;
};

}  // namespace tq58n::macro
