// The connection-time load: everything the windows show, read from the mouse in one sequence.

#include <algorithm>

#include "config/config_image.h"
#include "config/configuration_sync.h"
#include "functions/describe_assignment.h"
#include "functions/function_list.h"

namespace tq58n::config {
namespace {

// A mouse with a firmware version below this goes to the firmware-too-old handler instead of being
// loaded.
constexpr int kOldestConfigurableFirmware = 25;
constexpr double kImageShare = 0.6;  // progress: image 0-0.6, macros 0.6-0.8, buttons 0.8-1
constexpr double kMacroShare = 0.2;
// One slot for each button of each profile; this count drives the progress of the button phase.
constexpr int kButtonSlots = layout::kProfileCount * functions::kButtonCount;

}  // namespace

void ConfigurationSync::recomputeSoleLeftClick(ConfigurationModel& model) const {
    const Profile* profile = model.current();
    if (profile == nullptr) {
        model.soleLeftClickButton = -1;
        return;
    }
    model.soleLeftClickButton = functions::SoleLeftClickButton(assignmentsOf(*profile));
}

LoadOutcome ConfigurationSync::LoadConfiguration() {
    // The lock makes a second caller wait until the running load has finished.
    std::lock_guard serialise(loadMutex_);
    if (s_.connection.upgrading) return LoadOutcome::Skipped;
    std::string path = s_.discovery.FindMouse();
    // The path is set even when it is empty, so the connection follows the search result.
    s_.connection.setDevicePath(path);
    if (path.empty()) return LoadOutcome::NoMouse;
    const device::MouseIdentity identity = s_.connection.identity();
    if (identity.firmwareVersion < kOldestConfigurableFirmware) {
        if (firmwareTooOld_) firmwareTooOld_();
        return LoadOutcome::FirmwareTooOld;
    }

    // The PC-side choices (X-Y independence, applications) survive a load.
    ConfigurationModel model = s_.model.snapshot();
    // Compared with the count at the end to decide whether the load was complete.
    const std::uint64_t failedBefore = s_.commands.failedExchanges();
    model.memoryTop = ProbeMemoryTop();

    const device::Status status = s_.commands.readStatus().value;
    // The status byte packs the level into bits 0-2 and the mask into bits 3-7; for example, 0x3A
    // gives level 2 and mask 7.
    model.currentDpiLevel = status.dpiState & 7;
    model.dpiLevelMask = status.dpiState >> 3;
    model.currentProfile = status.profile;

    const device::Counts counts = s_.commands.queryCounts().value;
    // The reported counts are capped at the model's array sizes.
    model.profileCount = std::min(counts.profiles, layout::kProfileCount);
    model.dpiLevelCount = std::min(counts.dpiLevels, layout::kDpiLevelCount);

    ConfigImage image{};
    // The image is read in 32-byte pieces; the last piece is shortened when the image size is not
    // a multiple of 32.
    for (std::size_t address = 0; address < image.size(); address += layout::kConfigReadPiece) {
        s_.events.showProgress(static_cast<double>(address) / 900.0 * kImageShare);
        // A failed read leaves zeros, which decode like the mouse's own lost answers.
        (void)s_.commands.ReadBlock(
            static_cast<std::uint32_t>(address),
            std::span(image).subspan(address,
                                     std::min(layout::kConfigReadPiece, image.size() - address)));
    }
    decodeConfigImage(image, s_.texts, model);
    model.macroSlots = loadMacroSlots(s_.commands, image, [this](double fraction) {
        s_.events.showProgress(kImageShare + kMacroShare * fraction);
    });

    // With a cached table that the mouse confirms, no default is asked for again.
    const std::optional<FactoryDefaults> cached = confirmedCachedDefaults(identity);
    // With no confirmed cache, each "Default" button costs its own request to the mouse.
    auto factoryDefault = [&](int button) {
        return cached ? (*cached)[static_cast<std::size_t>(button)]
                      : functions::ResolveDefault(s_.commands, button);
    };

    int slotsDone = 0;
    for (int p = 0; p < layout::kProfileCount; ++p) {
        for (int b = 0; b < functions::kButtonCount; ++b) {
            // For example, after 40 of the 80 slots the progress is 0.6 + 0.2 + 0.2 × 40 / 80 =
            // 0.9.
            s_.events.showProgress(kImageShare + kMacroShare +
                                   (1.0 - kImageShare - kMacroShare) * slotsDone++ / kButtonSlots);
            functions::ButtonAssignment assignment{
                image[layout::buttonTypeAddress(p, b)], image[layout::buttonP1Address(p, b)],
                image[layout::buttonP2Address(p, b)], image[layout::buttonP3Address(p, b)]};
            // A stored "Default" is replaced by the factory assignment, so the model never holds
            // the Default type.
            if (assignment.type == functions::type::kDefault) assignment = factoryDefault(b);
            ButtonSlot& slot =
                model.profiles[static_cast<std::size_t>(p)].buttons[static_cast<std::size_t>(b)];
            slot.assignment = assignment;
            slot.text = functions::DescribeAssignment(s_.texts, assignment);
        }
    }
    FactoryDefaults defaults{};
    bool allAnswered = true;
    // The defaults table is built in its own pass. Without a cache, every button is asked again,
    // and allAnswered records whether any answer was lost.
    for (int b = 0; b < functions::kButtonCount; ++b) {
        auto& resolved = defaults[static_cast<std::size_t>(b)];
        if (cached) {
            resolved = (*cached)[static_cast<std::size_t>(b)];
        } else {
            // A lost answer reads as zeros, as the mouse's protocol has it.
            const auto answer = s_.commands.readButtonDefault(b);
            allAnswered = allAnswered && answer.answered;
            resolved = {answer.value.type, answer.value.p1, answer.value.p2, answer.value.p3};
        }
        model.defaultAssignments[static_cast<std::size_t>(b)] = resolved;
        model.defaultTexts[static_cast<std::size_t>(b)] =
            functions::DescribeAssignment(s_.texts, resolved);
    }
    // Only a table the mouse gave whole is kept.
    if (defaultsCache_ != nullptr && !cached && allAnswered)
        defaultsCache_->store(identity, defaults);
    s_.events.hideProgress();
    recomputeSoleLeftClick(model);
    // The load is complete only when no exchange has failed since the count taken before the
    // probe.
    model.loadComplete = s_.commands.failedExchanges() == failedBefore;

    // These values are copied before the model is moved into the store.
    const int level = model.currentDpiLevel;
    const int profile = model.currentProfile;
    const bool angleSnapping = model.angleSnapping;
    s_.model.replace(std::move(model));
    s_.events.displayState(level, profile, angleSnapping);
    s_.events.configurationLoaded();
    return LoadOutcome::Loaded;
}

std::optional<FactoryDefaults> ConfigurationSync::confirmedCachedDefaults(
    const device::MouseIdentity& identity) {
    if (defaultsCache_ == nullptr) return std::nullopt;
    const std::optional<FactoryDefaults> cached = defaultsCache_->find(identity);
    if (!cached) return std::nullopt;
    const auto fresh = s_.commands.readButtonDefault(kCheckedDefaultButton);
    const auto& kept = (*cached)[static_cast<std::size_t>(kCheckedDefaultButton)];
    const functions::ButtonAssignment answered{fresh.value.type, fresh.value.p1, fresh.value.p2,
                                               fresh.value.p3};
    // Only button kCheckedDefaultButton is compared. A lost answer or any difference drops the
    // cache, and every default is then asked for again.
    if (!fresh.answered || !(answered == kept)) return std::nullopt;
    return cached;
}

std::uint32_t ConfigurationSync::ProbeMemoryTop() {
    // A marker written at the top of a 64 KiB address space shows through at every candidate
    // top at or above the real one, because smaller memories repeat themselves.
    constexpr std::uint8_t kMarker = 0x12;
    auto marked = [this](std::uint32_t address) {
        return s_.commands.ReadByte(address).value == kMarker;
    };
    // The marker is written only when neither of the last two addresses already holds it. On a
    // smaller memory these writes land at its own top.
    if (!marked(0xFFFF) && !marked(0xFFFE)) {
        s_.commands.WriteByte(0xFFFE, kMarker);
        s_.commands.WriteByte(0xFFFF, kMarker);
    }
    std::uint32_t top = layout::kDefaultMemoryTop;
    std::uint32_t candidate = 0xFFFF;
    // The candidates are 0xFFFF, 0x7FFF, 0x3FFF, 0x1FFF, 0xFFF and 0x7FF. The first candidate with
    // neither byte marked returns the one before it. For example, a 32 KiB memory shows the marker
    // at 0xFFFF and 0x7FFF but not at 0x3FFF, so the result is 0x7FFF. When 0xFFFF itself is
    // unmarked, kDefaultMemoryTop is returned.
    for (int tries = 0; tries < 6; ++tries) {
        if (!marked(candidate) && !marked(candidate - 1)) return top;
        top = candidate;
        candidate >>= 1;
    }
    return top;
}

}  // namespace tq58n::config
