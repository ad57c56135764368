/*
 * Finds the slot a button assignment runs: macro-type assignments with p3 zero carry an entry
 * address (p1 low byte, p2 high byte), which is matched against the used slots in order.
 */
#include "macro/macro_slot_lookup.h"

namespace tq58n::macro {

std::optional<int> slotRunBy(const config::MacroSlotTable& slots,
                             const functions::ButtonAssignment& assignment) {
    if (!functions::isMacroType(assignment.type) || assignment.p3 != 0) return std::nullopt;
    const std::uint32_t entry = assignment.p1 + 256u * assignment.p2;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (slots[s].used() && slots[s].entry == entry) return static_cast<int>(s);
    }
    return std::nullopt;
}

}  // namespace tq58n::macro
