// Finding the mouse: greeting every interface that meets the criteria and accepting the first
// candidate whose state and firmware allow it.

#include "device/discovery.h"

#include "device/answers.h"

namespace tq58n::device {

namespace {

// The query-state answer of a mouse that may be accepted: byte 6 = 3, byte 7 = 0.
constexpr std::uint8_t kAcceptableState6 = 3;
constexpr std::uint8_t kAcceptableState7 = 0;
// Firmware before version 7 does not report its DPI step count; those mice have 114 steps.
constexpr int kFirstFirmwareWithStepCount = 7;
constexpr int kLegacyDpiStepCount = 114;
// Older firmware is greeted but never accepted.
constexpr int kFirstAcceptedFirmware = 22;

MouseIdentity withLegacyStepCount(MouseIdentity identity) {
    if (identity.firmwareVersion < kFirstFirmwareWithStepCount) {
        identity.dpiStepCount = kLegacyDpiStepCount;
    }
    return identity;
}

void close(std::unique_ptr<HidHandle>& handle) {
    handle->cancel();
    handle.reset();
}

}  // namespace

MouseIdentity Discovery::identify(OpenedMouse& mouse) {
    FeatureReport request = request::Identify();
    FeatureReport answer{};
    if (!link_.Transact(*mouse.handle, mouse.path, request, answer, mouse.reportLength,
                        delay::kDiscovery)) {
        answer.fill(0);  // a lost answer reads as zeros: firmware 0, never accepted
    }
    MouseIdentity identity = decode::Identity(answer);
    identity.vendorId = mouse.vendorId;
    identity.identityString = mouse.identityString;
    return identity;
}

std::string Discovery::FindMouse() {
    startWalk();
    std::string accepted;
    // Every interface is walked, even after one was accepted: later mice are still greeted, and
    // the identity kept is that of the last one greeted.
    for (const HidInterfaceInfo& info : link_.backend().enumerate()) {
        std::string candidate;
        if (std::optional<OpenedMouse> mouse = openIfMouse(info)) {
            const MouseIdentity identity = identify(*mouse);
            connection_.setIdentity(identity);
            candidate = toLowerAscii(info.path);

            FeatureReport request = request::hostMode();
            FeatureReport answer{};
            // Host mode is a greeting; the search goes on whether or not the mouse answered it.
            static_cast<void>(link_.Transact(*mouse->handle, mouse->path, request, answer,
                                             mouse->reportLength, delay::kDiscovery));
            close(mouse->handle);

            if (accepted.empty()) accepted = settle(candidate, identity);
        }
    }
    return accepted;
}

std::string Discovery::settle(const std::string& candidate, MouseIdentity identity) {
    const QueryStateAnswer state = commands_.queryState(candidate).value;
    if (state.byte6 != kAcceptableState6 || state.byte7 != kAcceptableState7) {
        commands_.setMode(candidate, kRejectedMode);
        return {};
    }
    if (identity.firmwareVersion < kFirstFirmwareWithStepCount) {
        connection_.setIdentity(withLegacyStepCount(identity));
    }
    if (identity.firmwareVersion < kFirstAcceptedFirmware) return {};
    commands_.setMode(candidate, kAcceptedMode);
    return candidate;
}

int Discovery::CountMice() {
    startWalk();
    int count = 0;
    for (const HidInterfaceInfo& info : link_.backend().enumerate()) {
        if (std::optional<OpenedMouse> mouse = openIfMouse(info)) {
            close(mouse->handle);
            ++count;
        }
    }
    return count;
}

bool Discovery::IsMouseInterface(const std::string& path) {
    const std::string wanted = toLowerAscii(path);
    for (const HidInterfaceInfo& info : link_.backend().enumerate()) {
        if (toLowerAscii(info.path) != wanted || info.usagePage != kMouseUsagePage ||
            info.usage != kMouseUsage) {
            continue;
        }
        HidOpenResult opened = link_.backend().open(info.path);
        if (!opened) continue;
        std::unique_ptr<HidHandle> handle = opened.take();
        const std::optional<int> reportLength = handle->featureReportLength();
        close(handle);
        if (reportLength == static_cast<int>(kFeatureReportSize)) return true;
    }
    return false;
}

std::vector<MouseListing> Discovery::listMice() {
    startWalk();
    std::vector<MouseListing> mice;
    for (const HidInterfaceInfo& info : link_.backend().enumerate()) {
        if (std::optional<OpenedMouse> mouse = openIfMouse(info)) {
            const MouseIdentity identity = withLegacyStepCount(identify(*mouse));
            close(mouse->handle);
            mice.push_back(MouseListing{.path = toLowerAscii(info.path), .identity = identity});
        }
    }
    return mice;
}

}  // namespace tq58n::device
