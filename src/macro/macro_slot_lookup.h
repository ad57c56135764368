#pragma once
// Which stored macro a button runs: the slot whose entry address the assignment carries.

#include <optional>

#include "config/macro_slots.h"
#include "functions/button_assignment.h"

namespace tq58n::macro {

// The slot holding the macro the assignment runs; nothing for other functions, for built-in
// functions of the macro types and for addresses no slot starts its steps at.
std::optional<int> slotRunBy(const config::MacroSlotTable& slots,
                             const functions::ButtonAssignment& assignment);

}  // namespace tq58n::macro
