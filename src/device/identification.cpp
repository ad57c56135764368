// The identification criteria: which HID interface is the mouse's.

#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "device/discovery.h"

namespace tq58n::device {

namespace {

// Only interface 0 passes `matchesDescription`; the number comes from `interfaceNumberOf`.
constexpr int kMouseInterfaceNumber = 0;

// The identity string is tested on its raw bytes: offsets 2, 3 and 4 (the second UTF-16 unit and
// the low byte of the third) must read "QVX".
constexpr std::size_t kIdentityMarkOffset = 2;
constexpr std::uint8_t kIdentityMark[] = {'Q', 'V', 'X'};

// Text of four bytes or fewer is rejected before any byte is indexed.
bool identityStringMatches(const std::vector<std::uint8_t>& text) {
    if (text.size() < kIdentityMarkOffset + std::size(kIdentityMark)) return false;
    for (std::size_t i = 0; i < std::size(kIdentityMark); ++i) {
        if (text[kIdentityMarkOffset + i] != kIdentityMark[i]) return false;
    }
    return true;
}

// Prefers the backend's number; when that is -1, the path is parsed. A path without a readable
// number also yields -1, which never equals interface 0, so the interface is rejected.
int interfaceNumberOf(const HidInterfaceInfo& info) {
    if (info.interfaceNumber >= 0) return info.interfaceNumber;
    return interfaceNumberFromPath(info.path).value_or(-1);
}

}  // namespace

// Compares the enumerated fields only, without any device I/O; all five must match.
bool Discovery::matchesDescription(const HidInterfaceInfo& info) const {
    return info.vendorId == makerVendorId_ && interfaceNumberOf(info) == kMouseInterfaceNumber &&
           info.featureReportLength == static_cast<int>(kFeatureReportSize) &&
           info.usagePage == kMouseUsagePage && info.usage == kMouseUsage;
}

// Reads the identity string without opening the interface; a string the backend cannot read counts
// as no match.
bool Discovery::meetsCriteria(const HidInterfaceInfo& info) {
    if (!matchesDescription(info)) return false;
    const std::optional<std::vector<std::uint8_t>> text =
        link_.backend().indexedString(info.path, kIdentityStringIndex);
    return text && identityStringMatches(*text);
}

// Checks run from cheapest to costliest: description, open, report length, identity string. Only
// open failures are recorded. When the report length cannot be read, the text stays empty and the
// interface is rejected; the handle is cancelled and then destroyed on return.
std::optional<Discovery::OpenedMouse> Discovery::openIfMouse(const HidInterfaceInfo& info) {
    if (!matchesDescription(info)) return std::nullopt;
    HidOpenResult opened = link_.backend().open(info.path);
    if (!opened) {
        std::lock_guard lock(failuresMutex_);
        openFailures_.push_back({info.path, opened.status()});
        return std::nullopt;
    }
    std::unique_ptr<HidHandle> handle = opened.take();
    const std::optional<int> reportLength = handle->featureReportLength();
    // The identity string is read last, and only from an interface that opened.
    std::optional<std::vector<std::uint8_t>> text;
    if (reportLength) text = link_.backend().indexedString(info.path, kIdentityStringIndex);
    if (!text || !identityStringMatches(*text)) {
        handle->cancel();
        return std::nullopt;
    }
    return OpenedMouse{.handle = std::move(handle),
                       .path = info.path,
                       .reportLength = *reportLength,
                       .vendorId = info.vendorId,
                       .identityString = std::move(*text)};
}

void Discovery::startWalk() {
    // Clears the recorded failures so that `openFailures` reports only those of the current walk.
    std::lock_guard lock(failuresMutex_);
    openFailures_.clear();
}

std::vector<OpenFailure> Discovery::openFailures() const {
    std::lock_guard lock(failuresMutex_);
    return openFailures_;
}

}  // namespace tq58n::device
