// Lift-off calibration: the mouse measures the surface while the user moves it ("Auto adjust"),
// or the user types a value and tries it ("Manual adjust").

#include "config/configuration_sync.h"

namespace tq58n::config {

void ConfigurationSync::autoAdjustLift(const std::function<bool()>& runDialog) {
    // The value restored on cancel comes from the model, not from a read of the mouse.
    const std::uint16_t before = s_.model.read([](const auto& m) { return m.liftCalibration; });
    s_.commands.startLiftCalibration();
    const bool confirmed = runDialog();
    // Calibration is stopped whether or not the dialog was confirmed.
    s_.commands.stopLiftCalibration();
    // On cancel, the earlier value is sent back. On confirm, the mouse keeps what it measured, and
    // the model is not changed here.
    if (!confirmed) s_.commands.setLiftCalibration(before);
}

std::uint16_t ConfigurationSync::readLiftCalibration() {
    const std::uint8_t low = s_.commands.ReadByte(layout::kLiftCalibration).value;
    const std::uint8_t high = s_.commands.ReadByte(layout::kLiftCalibration + 1).value;
    // The low byte comes first, as in the image decode; the answered flags are not checked.
    return static_cast<std::uint16_t>(low | (high << 8));
}

void ConfigurationSync::manualAdjustLift(
    const std::function<std::optional<std::uint16_t>(
        std::uint16_t current, const std::function<void(std::uint16_t)>& tryValue)>& runDialog) {
    const std::uint16_t before = readLiftCalibration();
    const auto confirmed =
        runDialog(before, [this](std::uint16_t value) { s_.commands.setLiftCalibration(value); });
    if (!confirmed) {
        // Any value tried during the dialog is undone by sending back the value read before it.
        s_.commands.setLiftCalibration(before);
        return;
    }
    s_.model.update(model_change::kOptions,
                    [&](ConfigurationModel& model) { model.liftCalibration = *confirmed; });
    s_.commands.WriteByte(layout::kLiftCalibration, static_cast<std::uint8_t>(*confirmed & 0xFF));
    // The value is stored little-endian: 0x2345 puts 0x45 at kLiftCalibration and 0x23 at the next
    // address.
    s_.commands.WriteByte(layout::kLiftCalibration + 1, static_cast<std::uint8_t>(*confirmed >> 8));
}

}  // namespace tq58n::config
