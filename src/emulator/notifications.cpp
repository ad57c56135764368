/*
 * Fills the three notification kinds through the device layer's encoders. The status notification
 * always reports scroll mode off and carries the lift calibration in the page-value field.
 */
#include "emulator/notifications.h"

namespace tq58n::emulator {

Notification statusNotification(const StatusFields& status) {
    return device::encodeStatusReport({.level = status.level,
                                       .xStep = status.xStep,
                                       .yStep = status.yStep,
                                       .profile = status.profile,
                                       .scrollMode = false,
                                       .pageValue = status.liftCalibration});
}

Notification tiltTouchNotification(bool touchHeld, std::int8_t tilt) {
    return device::encodeTiltTouch({.touchHeld = touchHeld, .tilt = tilt});
}

Notification windowRequestNotification() {
    return device::encodeWindowRequest();
}

}  // namespace tq58n::emulator
