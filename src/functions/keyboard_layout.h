#pragma once
// The on-screen keyboard of the button settings dialog, read from keyboard.ini in the program's
// folder: where each key is drawn, what it is called and which HID usage it stands for.

#include <filesystem>
#include <string>
#include <vector>

#include "texts/text_tables.h"

namespace tq58n::functions {

// Left, top, right, bottom in dialog coordinates.
struct HitRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const HitRect&, const HitRect&) = default;
};

struct KeyboardKey {
    std::string name;  // label; may hold a line feed
    int x = 0;         // geometry, already scaled
    int y = 0;
    int width = 0;
    int height = 0;
    int code = 0;  // PC scan code, extended keys as 0xE000 + code
    bool selected = false;
    int smallFont = 0;  // non-zero: label drawn with the small font
    int modify = 0;     // HID modifier bit of a modifier key, else 0
    int hwcode = 0;     // HID keyboard usage
    int chwcode = 0;    // HID consumer usage of a media key, else 0
    HitRect hit;
};

struct KeyboardLayout {
    static constexpr double kDefaultScale = 0.87;
    static constexpr int kSectionsRead = 140;  // sections "KEY 1" to "KEY 140"
    static constexpr int kMaxKeys = 200;

    int originX = 0;
    int originY = 0;
    double scale = kDefaultScale;
    std::vector<KeyboardKey> keys;
    int extentX = 0;  // largest x + width + 1 over the keys
    int extentY = 0;  // largest y + height + 1 over the keys
};

// Reads the layout; a missing file gives no keys, origin 0 and the default scale. Media keys take
// their labels from the (translated) consumer-key names of `texts`.
KeyboardLayout LoadKeyboardLayout(const std::filesystem::path& keyboardIni,
                                  const texts::TextTables& texts);

}  // namespace tq58n::functions
