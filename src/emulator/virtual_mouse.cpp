/*
 * Implements the mouse's side of the feature-report wire, with one state mutex guarding the state.
 * setFeature sends each well-formed report to one of three places: the running boot loader, the
 * boot loader itself (on the enter-ISP frame) or the firmware. The reply is kept in answer_, and
 * getFeature returns it, or a busy-bit report while a stuck-busy fault, counted busy reads or the
 * busy time apply. Each report made while plugged, even a malformed or lost one, counts down the
 * armed faults, which can unplug the mouse. Button notifications are gathered under the state lock
 * and handed to the sink under a separate lock.
 */
#include "emulator/virtual_mouse.h"

#include <algorithm>

namespace tq58n::emulator {

using device::FeatureReport;
using device::kFeatureReportSize;

namespace {

// A report reaches the mouse only when it has exactly kFeatureReportSize bytes and report id 0 in
// its first byte.
bool wellFormed(std::span<const std::uint8_t> report) {
    return report.size() == kFeatureReportSize && report[0] == 0;
}

// While busy the mouse has no answer to give: only the busy bit is set.
FeatureReport busyAnswer() {
    FeatureReport answer{};
    answer[1] = device::kBusyBit;
    return answer;
}

}  // namespace

VirtualMouse::VirtualMouse(VirtualMouseConfig config) : firmware_(std::move(config)) {}

// Clears the pending answer and busy reads but keeps firmware and boot-loader state. The listener
// fires only on a real transition, so a second unplug is silent, and it runs with mutex_ held.
void VirtualMouse::unplugLocked() {
    const bool was = plugged_;
    plugged_ = false;
    busyReadsLeft_ = 0;
    answer_ = {};
    if (was && plugListener_) plugListener_(false);
}

void VirtualMouse::setPlugListener(std::function<void(bool plugged)> listener) {
    std::lock_guard lock(mutex_);
    plugListener_ = std::move(listener);
}

// Counts one feature report that reached the mouse against an armed unplug fault; the mouse
// goes away right after the last report it was allowed.
void VirtualMouse::reportDoneLocked() {
    // Answer faults stay off until this counts down to exactly 0; a negative value is never
    // decremented, so it keeps them off for good.
    if (faults_.answerFaultsAfterReports > 0) --faults_.answerFaultsAfterReports;
    if (faults_.unplugAfterReports > 0 && --faults_.unplugAfterReports == 0) {
        // Marked spent at -1 so the unplug fires once. For example, 2 counts to 1 on the first
        // report and unplugs after the second.
        faults_.unplugAfterReports = -1;
        unplugLocked();
    }
}

bool VirtualMouse::setFeature(std::span<const std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    // Copied before any check so the log keeps what the host sent even when it never reaches the
    // mouse.
    const std::vector<std::uint8_t> sent(report.begin(), report.end());
    if (!plugged_) {
        traffic_.add({ReportKind::SetFeature, sent, false});
        return false;
    }
    bool reached = wellFormed(report);
    if (reached) {
        FeatureReport request{};
        std::copy(report.begin(), report.end(), request.begin());
        firmware::bootloader::Frame data{};
        // The report id in byte 0 is dropped, so the boot loader and the enter-ISP comparison see
        // only the payload bytes.
        std::copy(request.begin() + 1, request.end(), data.begin());
        // While the boot loader runs, every report goes to it, an enter-ISP frame included.
        if (bootLoader_.active()) {
            reached = bootLoaderReportLocked(data);
        } else if (data == firmware::bootloader::kEnterIsp) {
            // The firmware restarts into the boot loader; there is no answer.
            bootLoader_.enter();
            answer_ = {};
            busyReadsLeft_ = 0;
        } else {
            answer_ = firmware_.handleRequest(request);
            // Each configuration request rearms the busy reads, and a negative fault value counts
            // as none. With busyReads 2, the next two reads get busyAnswer and the third gets the
            // real answer.
            busyReadsLeft_ = std::max(faults_.busyReads, 0);
            startBusyTimeLocked();
        }
    }
    traffic_.add({ReportKind::SetFeature, sent, reached});
    // Counted after logging, so an unplug triggered here still lets this report return reached.
    reportDoneLocked();
    return reached;
}

bool VirtualMouse::bootLoaderReportLocked(const firmware::bootloader::Frame& data) {
    const BootLoader::Outcome outcome = bootLoader_.handle(data, faults_);
    // A refused frame leaves answer_ as it was; setFeature still logs it and counts it against the
    // faults.
    if (!outcome.accepted) return false;
    if (outcome.answer) {
        answer_ = {};
        // The boot loader's frame goes after byte 0 so the read carries report id 0 in front of
        // it.
        std::copy(outcome.answer->begin(), outcome.answer->end(), answer_.begin() + 1);
    }
    busyReadsLeft_ = 0;
    // Return User Mode: the firmware runs and the mouse presents itself as the mouse again.
    if (!bootLoader_.active()) bootLoaderDevice_ = false;
    // Starting the firmware replaces its version and clears any answer copied above.
    if (outcome.startedFirmwareVersion) {
        firmware_.setFirmwareVersion(*outcome.startedFirmwareVersion);
        answer_ = {};
    }
    return true;
}

bool VirtualMouse::getFeature(std::span<std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    if (!plugged_) {
        traffic_.add({ReportKind::GetFeature, {}, false});
        return false;
    }
    const bool answerFaults = faults_.answerFaultsAfterReports == 0;
    // A lost read uses up one loseAnswers and is counted like any report, but returns false and
    // leaves the caller's buffer untouched.
    const bool lost = wellFormed(report) && answerFaults && faults_.loseAnswers > 0;
    if (lost) --faults_.loseAnswers;
    if (lost || !wellFormed(report)) {
        traffic_.add({ReportKind::GetFeature, {}, false});
        reportDoneLocked();
        return false;
    }
    FeatureReport answer;
    // The order of precedence is stuck busy (outside the boot loader), counted busy reads, busy
    // time, then the stored answer. Busy reads leave answer_ unchanged, so it is still there once
    // they end.
    if (faults_.busyStuck && !bootLoader_.active()) {
        answer = busyAnswer();
    } else if (busyReadsLeft_ > 0) {
        --busyReadsLeft_;
        answer = busyAnswer();
    } else if (inBusyTimeLocked()) {
        answer = busyAnswer();
    } else {
        answer = answer_;
        if (answerFaults && faults_.corruptAnswers > 0) {
            --faults_.corruptAnswers;
            // Clamped so bytes 0 and 1 (report id and busy bit) are never flipped: corruptByte 0
            // flips byte 2, and 20 flips byte 8.
            const auto at = static_cast<std::size_t>(std::clamp(faults_.corruptByte, 2, 8));
            answer[at] = static_cast<std::uint8_t>(~answer[at]);
        }
    }
    std::copy(answer.begin(), answer.end(), report.begin());
    traffic_.add({ReportKind::GetFeature, {answer.begin(), answer.end()}, true});
    reportDoneLocked();
    return true;
}

bool VirtualMouse::plugged() const {
    std::lock_guard lock(mutex_);
    return plugged_;
}

void VirtualMouse::unplug() {
    std::lock_guard lock(mutex_);
    unplugLocked();
}

void VirtualMouse::plug() {
    std::lock_guard lock(mutex_);
    const bool was = plugged_;
    plugged_ = true;
    // Powered up while the boot loader runs: the firmware is not started.
    if (!was && bootLoader_.active()) bootLoaderDevice_ = true;
    // Called only when the mouse was unplugged before, with mutex_ held, like unplugLocked.
    if (!was && plugListener_) plugListener_(true);
}

std::vector<std::vector<std::uint8_t>> VirtualMouse::press(int button) {
    std::vector<std::vector<std::uint8_t>> reports;
    {
        std::lock_guard lock(mutex_);
        // While unplugged, nothing is logged and the sink is not called.
        if (!plugged_) return {};
        for (const Notification& n : firmware_.press(button)) {
            reports.emplace_back(n.begin(), n.end());
            traffic_.add({ReportKind::Input, reports.back(), true});
        }
    }
    // The sink runs outside the state lock so that it may talk to the mouse.
    std::lock_guard sinkLock(sinkMutex_);
    if (sink_) {
        for (const auto& report : reports) sink_(report);
    }
    return reports;
}

void VirtualMouse::setNotificationSink(std::function<void(std::span<const std::uint8_t>)> sink) {
    std::lock_guard sinkLock(sinkMutex_);
    sink_ = std::move(sink);
}

std::vector<std::uint8_t> VirtualMouse::memory() const {
    std::lock_guard lock(mutex_);
    return firmware_.memory();
}

bool VirtualMouse::setMemory(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    return firmware_.setMemory(bytes);
}

std::uint8_t VirtualMouse::peek(std::uint32_t address) const {
    std::lock_guard lock(mutex_);
    return firmware_.peek(address);
}

void VirtualMouse::poke(std::uint32_t address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    firmware_.poke(address, value);
}

LiveState VirtualMouse::live() const {
    std::lock_guard lock(mutex_);
    return firmware_.live();
}

void VirtualMouse::setLive(const LiveState& state) {
    std::lock_guard lock(mutex_);
    firmware_.live() = state;
}

MouseSnapshot VirtualMouse::snapshot() const {
    std::lock_guard lock(mutex_);
    // Read under one lock, so memory, live state, version and boot-loader flag describe the same
    // moment.
    return {firmware_.memory(), firmware_.live(), firmware_.firmwareVersion(),
            bootLoader_.active()};
}

int VirtualMouse::firmwareVersion() const {
    std::lock_guard lock(mutex_);
    return firmware_.firmwareVersion();
}

bool VirtualMouse::inBootLoader() const {
    std::lock_guard lock(mutex_);
    return bootLoader_.active();
}

bool VirtualMouse::presentsBootLoader() const {
    std::lock_guard lock(mutex_);
    return bootLoaderDevice_;
}

// Unlike plug, leaves plugged_ alone and does not call the listener.
void VirtualMouse::powerUpInBootLoader() {
    std::lock_guard lock(mutex_);
    bootLoader_.enter();
    bootLoaderDevice_ = true;
    answer_ = {};
    busyReadsLeft_ = 0;
}

std::vector<std::uint8_t> VirtualMouse::programMemory() const {
    std::lock_guard lock(mutex_);
    return bootLoader_.code();
}

firmware::CodeOption VirtualMouse::codeOption() const {
    std::lock_guard lock(mutex_);
    return bootLoader_.codeOption();
}

void VirtualMouse::setFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // Zero means unplug now. The count is marked spent at -1, and the listener fires only if the
    // mouse was plugged.
    if (faults_.unplugAfterReports == 0) {
        faults_.unplugAfterReports = -1;
        unplugLocked();
    }
}

Faults VirtualMouse::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

}  // namespace tq58n::emulator
