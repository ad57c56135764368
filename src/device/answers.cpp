#include "device/answers.h"

namespace tq58n::device::decode {

namespace {

constexpr std::size_t kFirmwareVersionByte = 5;
constexpr std::size_t kFeatureVariantByte = 6;
constexpr std::size_t kDpiStepCountByte = 8;

constexpr std::size_t kStateValueByte = 2;  // four bytes, low byte first
constexpr std::size_t kStateByte6 = 6;
constexpr std::size_t kStateByte7 = 7;

constexpr std::size_t kProfileCountByte = 2;
constexpr std::size_t kDpiLevelCountByte = 3;

constexpr std::size_t kButtonTypeByte = 2;  // then p1, p2, p3
constexpr std::uint8_t kLastButtonType = 26;
constexpr std::uint8_t kFallbackButtonType = 1;

constexpr std::size_t kDpiStateByte = 2;
constexpr std::size_t kProfileByte = 7;
constexpr int kProfileCount = 5;

}  // namespace

MouseIdentity Identity(const FeatureReport& answer) {
    return MouseIdentity{.firmwareVersion = answer[kFirmwareVersionByte],
                         .featureVariant = answer[kFeatureVariantByte],
                         .dpiStepCount = answer[kDpiStepCountByte]};
}

QueryStateAnswer QueryState(const FeatureReport& answer) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | answer[kStateValueByte + i];
    return QueryStateAnswer{
        .value = value, .byte6 = answer[kStateByte6], .byte7 = answer[kStateByte7]};
}

Counts QueryCounts(const FeatureReport& answer) {
    return Counts{.profiles = answer[kProfileCountByte], .dpiLevels = answer[kDpiLevelCountByte]};
}

ButtonBytes ButtonDefault(const FeatureReport& answer) {
    const std::uint8_t type = answer[kButtonTypeByte];
    return ButtonBytes{.type = type > kLastButtonType ? kFallbackButtonType : type,
                       .p1 = answer[kButtonTypeByte + 1],
                       .p2 = answer[kButtonTypeByte + 2],
                       .p3 = answer[kButtonTypeByte + 3]};
}

Status ReadStatus(const FeatureReport& answer) {
    // The profile index picks one of the five profile records: a byte beyond them (a corrupted
    // answer) reads as profile 0, as a lost answer does.
    const int profile = answer[kProfileByte] < kProfileCount ? answer[kProfileByte] : 0;
    return Status{.dpiState = answer[kDpiStateByte], .profile = profile};
}

}  // namespace tq58n::device::decode
