#pragma once
// The mouse's sixteen buttons: their names and the order in which the button list shows them.

#include <array>
#include <string>

#include "texts/text_tables.h"

namespace tq58n::functions {

inline constexpr int kButtonCount = 16;
inline constexpr int kScrollUpButton = 14;
inline constexpr int kScrollDownButton = 15;

// The button index shown at each position of the button list.
inline constexpr std::array<int, kButtonCount> kButtonListOrder{0, 1, 2,  4,  3, 9,  10, 8,
                                                                5, 6, 14, 15, 7, 11, 12, 13};

// Position of a button in the button list (the index of its name in the button-name texts).
int listPositionOf(int button);

// "Left click", "Side1", ...; empty for the unnamed buttons 7, 11, 12 and 13.
std::string buttonName(const texts::TextTables& texts, int button);

inline bool isWheelButton(int button) {
    return button == kScrollUpButton || button == kScrollDownButton;
}

}  // namespace tq58n::functions
