// Request builders of the command set. Every request but staged data carries the marker 0x12
// in byte 7; the exchange adds the report id and the checksum.

#include "device/command_set.h"

namespace tq58n::device::request {

namespace {

constexpr std::size_t kCodeByte = 1;
constexpr std::size_t kSubByte = 2;
constexpr std::size_t kFirstArgumentByte = 3;  // arguments take bytes 3 to 6
constexpr std::size_t kMarkerByte = 7;
constexpr std::uint8_t kHostModeOn = 1;

struct Arguments {
    std::uint8_t a3 = 0, a4 = 0, a5 = 0, a6 = 0;
};

FeatureReport make(std::uint8_t code, std::uint8_t sub, Arguments args = {}) {
    FeatureReport report{};
    report[kCodeByte] = code;
    report[kSubByte] = sub;
    report[kFirstArgumentByte] = args.a3;
    report[kFirstArgumentByte + 1] = args.a4;
    report[kFirstArgumentByte + 2] = args.a5;
    report[kFirstArgumentByte + 3] = args.a6;
    report[kMarkerByte] = kRequestMarker;
    return report;
}

constexpr std::uint8_t byteOf(std::uint32_t value, int index) {
    return static_cast<std::uint8_t>(value >> (8 * index));
}

}  // namespace

FeatureReport Identify() {
    return make(command::kDevice, sub::kIdentify);
}

FeatureReport SetMode(std::uint8_t mode) {
    return make(command::kDevice, sub::kSetMode, {.a3 = mode});
}

FeatureReport QueryState() {
    return make(command::kDevice, sub::kQuery, {.a3 = sub::kQueryState});
}

FeatureReport QueryCounts() {
    return make(command::kDevice, sub::kQuery, {.a3 = sub::kQueryCounts});
}

FeatureReport ReadButtonDefault(std::uint8_t button) {
    return make(command::kDevice, sub::kQuery, {.a3 = sub::kQueryButtonDefault, .a4 = button});
}

FeatureReport SetProfileColour(std::uint8_t profile, std::uint8_t colour) {
    return make(command::kDevice, sub::kSetProfileColour, {.a3 = profile, .a4 = colour});
}

FeatureReport HostMode() {
    return make(command::kHost, sub::kHostMode, {.a3 = kHostModeOn});
}

FeatureReport ReadStatus() {
    return make(command::kLive, sub::kReadStatus);
}

FeatureReport SetLiveResolution(std::uint8_t level, std::uint8_t xStep, std::uint8_t yStep) {
    return make(command::kLive, sub::kSetLiveResolution, {.a3 = level, .a4 = xStep, .a5 = yStep});
}

FeatureReport SetDpiState(std::uint8_t dpiState) {
    return make(command::kLive, sub::kSetDpiState, {.a3 = dpiState});
}

FeatureReport SelectProfile(std::uint8_t profile) {
    return make(command::kLive, sub::kSelectProfile, {.a3 = profile});
}

FeatureReport StartLiftCalibration() {
    return make(command::kLive, sub::kStartLiftCalibration);
}

FeatureReport StopLiftCalibration() {
    return make(command::kLive, sub::kStopLiftCalibration);
}

FeatureReport SetLiftCalibration(std::uint16_t value) {
    return make(command::kLive, sub::kSetLiftCalibration,
                {.a3 = byteOf(value, 0), .a4 = byteOf(value, 1)});
}

FeatureReport ReadMemory(std::uint32_t address) {
    return make(command::kMemory, sub::kReadMemory,
                {.a3 = byteOf(address, 0), .a4 = byteOf(address, 1), .a5 = byteOf(address, 2)});
}

FeatureReport WriteMemoryByte(std::uint16_t address, std::uint8_t value) {
    return make(command::kMemory, sub::kWriteMemoryByte,
                {.a3 = byteOf(address, 0), .a4 = byteOf(address, 1), .a6 = value});
}

FeatureReport CommitStagedData(std::uint32_t address, std::uint8_t length) {
    return make(command::kMemory, sub::kCommitStagedData,
                {.a3 = byteOf(address, 0),
                 .a4 = byteOf(address, 1),
                 .a5 = byteOf(address, 2),
                 .a6 = length});
}

FeatureReport ApplyConfiguration() {
    return make(command::kApply, sub::kApplyConfiguration, {.a6 = kApplyArgument});
}

FeatureReport ApplyButtons() {
    return make(command::kApply, sub::kApplyButtons, {.a6 = kApplyArgument});
}

}  // namespace tq58n::device::request
