#pragma once
// Keyboard and mouse input of the whole session, whichever window has the focus, for the macro
// recorder. Keys come with the PC scan codes (set 1) that the product's key tables use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/input_injector.h"

namespace tq58n::platform {

struct KeyInput {
    std::uint8_t makeCode = 0;  // set-1 make code
    bool extended = false;      // sent with an E0 (or, for Pause, E1) prefix
    // The product's scan-code numbering: makeCode, 0xE000 + makeCode for extended keys, and 197
    // for Pause.
    std::uint16_t scanCode = 0;
    // The virtual key Windows gives for the few keys whose handling depends on it: 19 for Pause
    // and the Japanese keys' 28, 29, 220, 226 and 242; 0 for every other key.
    std::uint8_t windowsVirtualKey = 0;
    bool pressed = false;     // false: released
    bool autoRepeat = false;  // a repeated press of a held key
};

// Mouse button bits, as the recorder's press and release masks use them.
enum MouseButtonBit : std::uint8_t {
    kLeftButton = 0x01,
    kRightButton = 0x02,
    kMiddleButton = 0x04,
    kFourthButton = 0x08,  // back
    kFifthButton = 0x10,   // forward
};

// One report of a mouse: what changed together.
struct MouseInput {
    std::uint8_t pressed = 0;   // MouseButtonBit
    std::uint8_t released = 0;  // MouseButtonBit
    int wheelDelta = 0;         // 120 per notch, positive away from the user
    int dx = 0;                 // relative movement
    int dy = 0;
};

using GlobalInput = std::variant<KeyInput, MouseInput>;

class GlobalInputSource {
public:
    virtual ~GlobalInputSource() = default;

    // Readable while input waits to be taken.
    virtual int fd() const = 0;

    // The input that arrived since the last call, oldest first; never blocks.
    [[nodiscard]] virtual std::vector<GlobalInput> takeInput() = 0;

    // Where the pointer is on the desktop; nullopt where the session does not tell.
    [[nodiscard]] virtual std::optional<DesktopPoint> cursorPosition() = 0;
};

struct GlobalInputSourceResult {
    std::unique_ptr<GlobalInputSource> source;  // null when no input device can be read
    std::string error;
};

[[nodiscard]] GlobalInputSourceResult makeSystemGlobalInputSource();

}  // namespace tq58n::platform
