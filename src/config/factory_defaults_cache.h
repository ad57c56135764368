#pragma once
// The factory assignments of the sixteen buttons are fixed by the mouse's firmware, so a load
// may take them from a cache kept per mouse identity instead of asking the mouse for each
// "Default" button. The load checks a cached table against one fresh answer and asks for every
// default again on any difference.

#include <array>
#include <optional>

#include "device/connection.h"
#include "functions/button_assignment.h"
#include "functions/function_list.h"

namespace tq58n::config {

using FactoryDefaults = std::array<functions::ButtonAssignment, functions::kButtonCount>;

class FactoryDefaultsCache {
public:
    virtual ~FactoryDefaultsCache() = default;
    // The table kept for a mouse of this identity (vendor id, identity string, firmware version,
    // feature variant); nothing when there is none or it cannot be read.
    virtual std::optional<FactoryDefaults> find(const device::MouseIdentity& identity) = 0;
    // Keeps the table for the identity; a failure is not the load's concern.
    virtual void store(const device::MouseIdentity& identity, const FactoryDefaults& defaults) = 0;
};

// The button whose default a load asks for to check a cached table.
inline constexpr int kCheckedDefaultButton = 0;

}  // namespace tq58n::config
