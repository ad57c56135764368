/*
 * Translates between the answer_byte positions of command answer reports and the value structs:
 * each decoder reads one answer, and the encoder of the same name writes the same positions into a
 * report. A decoded value matches the encoded one except where a decoder clamps, as buttonDefault
 * does with types above 26 and readStatus with profile indexes at or above the profile count. The
 * encoders keep only the low byte of int fields.
 */
#include "device/answers.h"

#include "device/memory_map.h"

namespace tq58n::device {

namespace {

namespace at = answer_byte;

// The state value spans four answer bytes, lowest first.
constexpr std::size_t kStateValueBytes = 4;
constexpr std::uint8_t kLastButtonType = 26;
constexpr std::uint8_t kFallbackButtonType = 1;

}  // namespace

namespace decode {

MouseIdentity Identity(const FeatureReport& answer) {
    return MouseIdentity{.firmwareVersion = answer[at::kFirmwareVersion],
                         .featureVariant = answer[at::kFeatureVariant],
                         .dpiStepCount = answer[at::kDpiStepCount]};
}

QueryStateAnswer queryState(const FeatureReport& answer) {
    return QueryStateAnswer{.value = littleEndianAt(answer, at::kStateValue, kStateValueBytes),
                            .byte6 = answer[at::kStateByte6],
                            .byte7 = answer[at::kStateByte7]};
}

Counts queryCounts(const FeatureReport& answer) {
    return Counts{.profiles = answer[at::kProfileCount], .dpiLevels = answer[at::kDpiLevelCount]};
}

ButtonBytes buttonDefault(const FeatureReport& answer) {
    const std::uint8_t type = answer[at::kButtonType];
    // Type 26 passes through, and 27 to 255 become 1.
    return ButtonBytes{.type = type > kLastButtonType ? kFallbackButtonType : type,
                       .p1 = answer[at::kButtonP1],
                       .p2 = answer[at::kButtonP2],
                       .p3 = answer[at::kButtonP3]};
}

Status readStatus(const FeatureReport& answer) {
    const int profile = answer[at::kProfile];
    // Encoding profile 7 and decoding it again gives 0, the same as a lost answer.
    return Status{.dpiState = answer[at::kDpiState],
                  .profile = profile < memory_map::kProfileCount ? profile : 0};
}

}  // namespace decode

namespace encode {

void Identity(const MouseIdentity& identity, FeatureReport& answer) {
    // The casts keep the low byte, so a version of 300 goes out as 44.
    answer[at::kFirmwareVersion] = static_cast<std::uint8_t>(identity.firmwareVersion);
    answer[at::kFeatureVariant] = static_cast<std::uint8_t>(identity.featureVariant);
    answer[at::kDpiStepCount] = static_cast<std::uint8_t>(identity.dpiStepCount);
}

void queryState(const QueryStateAnswer& state, FeatureReport& answer) {
    putLittleEndian(answer, at::kStateValue, state.value, kStateValueBytes);
    answer[at::kStateByte6] = state.byte6;
    answer[at::kStateByte7] = state.byte7;
}

void queryCounts(const Counts& counts, FeatureReport& answer) {
    answer[at::kProfileCount] = static_cast<std::uint8_t>(counts.profiles);
    answer[at::kDpiLevelCount] = static_cast<std::uint8_t>(counts.dpiLevels);
}

void buttonDefault(const ButtonBytes& button, FeatureReport& answer) {
    answer[at::kButtonType] = button.type;
    answer[at::kButtonP1] = button.p1;
    answer[at::kButtonP2] = button.p2;
    answer[at::kButtonP3] = button.p3;
}

void readStatus(const Status& status, FeatureReport& answer) {
    answer[at::kDpiState] = status.dpiState;
    answer[at::kProfile] = static_cast<std::uint8_t>(status.profile);
}

}  // namespace encode

}  // namespace tq58n::device
