/*
 * Finds a button's position by a linear search of kButtonListOrder and takes the name at that
 * position. A button not in the order gets -1 and an empty name.
 */
#include "functions/button_names.h"

#include <algorithm>

namespace tq58n::functions {

int listPositionOf(int button) {
    const auto found = std::find(kButtonListOrder.begin(), kButtonListOrder.end(), button);
    return found == kButtonListOrder.end() ? -1
                                           : static_cast<int>(found - kButtonListOrder.begin());
}

std::string buttonName(const texts::TextTables& texts, int button) {
    const int position = listPositionOf(button);
    return position < 0 ? std::string() : texts.btOrderStr[static_cast<std::size_t>(position)];
}

}  // namespace tq58n::functions
