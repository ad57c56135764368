// Single-exchange commands. Every operation sends to a copy of DevicePath taken when it runs;
// the product goes on after a failed exchange, so the commands without an answer report nothing.

#include "device/command_set.h"

#include "device/answers.h"

namespace tq58n::device {

ExchangeOutcome CommandSet::send(FeatureReport request, FeatureReport& answer, int delayMs) {
    return sendTo(connection_.devicePath(), request, answer, delayMs);
}

ExchangeOutcome CommandSet::sendTo(const std::string& path, FeatureReport request,
                                   FeatureReport& answer, int delayMs) {
    answer.fill(0);
    const ExchangeOutcome outcome = link_.TransactByPath(request, answer, path, delayMs);
    // A lost answer reads as zeros; a timed-out answer poll may have left a busy report behind.
    if (outcome != ExchangeOutcome::Completed) answer.fill(0);
    return outcome;
}

namespace {

template <typename T>
Answer<T> answerOf(T value, ExchangeOutcome outcome) {
    return Answer<T>{.value = value, .answered = outcome == ExchangeOutcome::Completed};
}

}  // namespace

Answer<QueryStateAnswer> CommandSet::QueryState(const std::string& path) {
    FeatureReport answer;
    const ExchangeOutcome outcome = sendTo(path, request::QueryState(), answer, delay::kStandard);
    return answerOf(decode::QueryState(answer), outcome);
}

void CommandSet::SetMode(const std::string& path, std::uint8_t mode) {
    FeatureReport answer;
    static_cast<void>(sendTo(path, request::SetMode(mode), answer, delay::kDiscovery));
}

Answer<Counts> CommandSet::QueryCounts() {
    FeatureReport answer;
    const ExchangeOutcome outcome = send(request::QueryCounts(), answer, delay::kStandard);
    return answerOf(decode::QueryCounts(answer), outcome);
}

Answer<ButtonBytes> CommandSet::ReadButtonDefault(int button) {
    FeatureReport answer;
    const ExchangeOutcome outcome =
        send(request::ReadButtonDefault(static_cast<std::uint8_t>(button)), answer, delay::kMemory);
    return answerOf(decode::ButtonDefault(answer), outcome);
}

void CommandSet::SetProfileColour(int profile, std::uint8_t colour) {
    FeatureReport answer;
    static_cast<void>(send(request::SetProfileColour(static_cast<std::uint8_t>(profile), colour),
                           answer, delay::kNoAnswer));
}

Answer<Status> CommandSet::ReadStatus() {
    FeatureReport answer;
    const ExchangeOutcome outcome = send(request::ReadStatus(), answer, delay::kStandard);
    return answerOf(decode::ReadStatus(answer), outcome);
}

void CommandSet::SetLiveResolution(int level, std::uint8_t xStep, std::uint8_t yStep) {
    FeatureReport answer;
    static_cast<void>(
        send(request::SetLiveResolution(static_cast<std::uint8_t>(level), xStep, yStep), answer,
             delay::kStandard));
}

void CommandSet::SetDpiState(std::uint8_t dpiState) {
    FeatureReport answer;
    static_cast<void>(send(request::SetDpiState(dpiState), answer, delay::kStandard));
}

void CommandSet::SelectProfile(int profile) {
    FeatureReport answer;
    static_cast<void>(
        send(request::SelectProfile(static_cast<std::uint8_t>(profile)), answer, delay::kNoAnswer));
}

void CommandSet::StartLiftCalibration() {
    FeatureReport answer;
    static_cast<void>(send(request::StartLiftCalibration(), answer, delay::kStandard));
}

void CommandSet::StopLiftCalibration() {
    FeatureReport answer;
    static_cast<void>(send(request::StopLiftCalibration(), answer, delay::kStandard));
}

void CommandSet::SetLiftCalibration(std::uint16_t value) {
    FeatureReport answer;
    static_cast<void>(send(request::SetLiftCalibration(value), answer, delay::kStandard));
}

void CommandSet::ApplyConfiguration(int delayMs) {
    FeatureReport answer;
    static_cast<void>(send(request::ApplyConfiguration(), answer, delayMs));
}

void CommandSet::ApplyButtons() {
    FeatureReport answer;
    static_cast<void>(send(request::ApplyButtons(), answer, delay::kNoAnswer));
}

}  // namespace tq58n::device
