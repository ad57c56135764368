// Request builders of the command set. Every request but staged data carries the marker 0x12
// in byte 7; the exchange adds the report id and the checksum.

#include "device/command_set.h"
#include "device/report_layout.h"

namespace tq58n::device::request {

namespace {

namespace at = request_byte;
constexpr std::uint8_t kHostModeOn = 1;

// The report starts zeroed, so every byte a builder leaves alone goes out as 0; only the code, sub
// and marker positions are set here.
FeatureReport make(std::uint8_t code, std::uint8_t sub) {
    FeatureReport report{};
    report[at::kCode] = code;
    report[at::kSub] = sub;
    report[at::kMarker] = kRequestMarker;
    return report;
}

// Used by every request with exactly one argument byte; builders with more arguments set the rest
// after it.
FeatureReport make(std::uint8_t code, std::uint8_t sub, std::size_t position, std::uint8_t value) {
    FeatureReport report = make(code, sub);
    report[position] = value;
    return report;
}

}  // namespace

FeatureReport Identify() {
    return make(command::kDevice, sub::kIdentify);
}

FeatureReport setMode(std::uint8_t mode) {
    // setMode and hostMode share the kMode position; host mode always sends 1 there.
    return make(command::kDevice, sub::kSetMode, at::kMode, mode);
}

FeatureReport queryState() {
    // All three queries share code and sub, and only the selector byte picks which answer comes
    // back.
    return make(command::kDevice, sub::kQuery, at::kQuerySelector, sub::kQueryState);
}

FeatureReport queryCounts() {
    return make(command::kDevice, sub::kQuery, at::kQuerySelector, sub::kQueryCounts);
}

FeatureReport readButtonDefault(std::uint8_t button) {
    FeatureReport report =
        make(command::kDevice, sub::kQuery, at::kQuerySelector, sub::kQueryButtonDefault);
    // The button default query also names the button, in its own position after the selector.
    report[at::kQueryButton] = button;
    return report;
}

FeatureReport setProfileColour(std::uint8_t profile, std::uint8_t colour) {
    FeatureReport report =
        make(command::kDevice, sub::kSetProfileColour, at::kColourProfile, profile);
    report[at::kColour] = colour;
    return report;
}

FeatureReport hostMode() {
    return make(command::kHost, sub::kHostMode, at::kMode, kHostModeOn);
}

FeatureReport readStatus() {
    return make(command::kLive, sub::kReadStatus);
}

FeatureReport setLiveResolution(std::uint8_t level, std::uint8_t xStep, std::uint8_t yStep) {
    FeatureReport report = make(command::kLive, sub::kSetLiveResolution, at::kLevel, level);
    report[at::kXStep] = xStep;
    report[at::kYStep] = yStep;
    return report;
}

FeatureReport setDpiState(std::uint8_t dpiState) {
    return make(command::kLive, sub::kSetDpiState, at::kDpiState, dpiState);
}

FeatureReport SelectProfile(std::uint8_t profile) {
    return make(command::kLive, sub::kSelectProfile, at::kProfile, profile);
}

FeatureReport startLiftCalibration() {
    return make(command::kLive, sub::kStartLiftCalibration);
}

FeatureReport stopLiftCalibration() {
    return make(command::kLive, sub::kStopLiftCalibration);
}

FeatureReport setLiftCalibration(std::uint16_t value) {
    FeatureReport report = make(command::kLive, sub::kSetLiftCalibration);
    // Two bytes, lowest first, e.g. 0x0123 goes out as 0x23 then 0x01.
    putLittleEndian(report, at::kLiftCalibration, value, 2);
    return report;
}

FeatureReport readMemory(std::uint32_t address) {
    FeatureReport report = make(command::kMemory, sub::kReadMemory);
    // Reads take a three-byte address, lowest byte first, e.g. 0x012345 as 45 23 01.
    putLittleEndian(report, at::kAddress, address, 3);
    return report;
}

FeatureReport writeMemoryByte(std::uint16_t address, std::uint8_t value) {
    FeatureReport report = make(command::kMemory, sub::kWriteMemoryByte, at::kWriteValue, value);
    // A single-byte write takes only a 16-bit address, so it reaches just the first 64 KiB, unlike
    // reads and commits.
    putLittleEndian(report, at::kAddress, address, 2);
    return report;
}

FeatureReport commitStagedData(std::uint32_t address, std::uint8_t length) {
    FeatureReport report =
        make(command::kMemory, sub::kCommitStagedData, at::kCommitLength, length);
    putLittleEndian(report, at::kAddress, address, 3);
    return report;
}

FeatureReport applyConfiguration() {
    // Both apply requests carry the same kApplyArgument and differ only in their sub code.
    return make(command::kApply, sub::kApplyConfiguration, at::kApplyArgument, kApplyArgument);
}

FeatureReport applyButtons() {
    return make(command::kApply, sub::kApplyButtons, at::kApplyArgument, kApplyArgument);
}

}  // namespace tq58n::device::request
