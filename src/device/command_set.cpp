// Single-exchange commands. Every operation sends to a copy of DevicePath taken when it runs;
// the product goes on after a failed exchange, so the commands without an answer report nothing.

#include "device/command_set.h"

#include "device/answers.h"

namespace tq58n::device {

// Takes the connection's path at call time, so a path change between commands is picked up by the
// next one.
ExchangeOutcome CommandSet::send(FeatureReport request, FeatureReport& answer, int delayMs) {
    const ExchangeOutcome outcome = sendTo(connection_.devicePath(), request, answer, delayMs);
    // Only exchanges through send count in failed_; queryState and setMode go through sendTo
    // directly and never add to it.
    if (!exchangeMade(outcome)) ++failed_;
    return outcome;
}

ExchangeOutcome CommandSet::sendTo(const std::string& path, FeatureReport request,
                                   FeatureReport& answer, int delayMs) {
    // Clearing first means bytes the answer does not fill read as 0 rather than as leftovers of an
    // earlier use.
    answer.fill(0);
    const ExchangeOutcome outcome = link_.TransactByPath(request, answer, path, delayMs);
    // A lost answer reads as zeros; a timed-out answer poll may have left a busy report behind.
    if (outcome != ExchangeOutcome::Completed) answer.fill(0);
    return outcome;
}

namespace {

template <typename T>
Answer<T> answerOf(T value, ExchangeOutcome outcome) {
    // The value is still decoded from the zeroed report, so an unanswered query yields zeros with
    // answered false.
    return Answer<T>{.value = value, .answered = outcome == ExchangeOutcome::Completed};
}

}  // namespace

// Sends to the path the caller names instead of the connection's, so it can question a device
// before it becomes the connection's path.
Answer<QueryStateAnswer> CommandSet::queryState(const std::string& path) {
    FeatureReport answer;
    const ExchangeOutcome outcome = sendTo(path, request::queryState(), answer, delay::kStandard);
    return answerOf(decode::queryState(answer), outcome);
}

void CommandSet::setMode(const std::string& path, std::uint8_t mode) {
    FeatureReport answer;
    // Uses the discovery delay, and its outcome is dropped, since setMode returns nothing.
    static_cast<void>(sendTo(path, request::setMode(mode), answer, delay::kDiscovery));
}

Answer<Counts> CommandSet::queryCounts() {
    FeatureReport answer;
    const ExchangeOutcome outcome = send(request::queryCounts(), answer, delay::kStandard);
    return answerOf(decode::queryCounts(answer), outcome);
}

Answer<ButtonBytes> CommandSet::readButtonDefault(int button) {
    FeatureReport answer;
    const ExchangeOutcome outcome =
        send(request::readButtonDefault(static_cast<std::uint8_t>(button)), answer, delay::kMemory);
    return answerOf(decode::buttonDefault(answer), outcome);
}

void CommandSet::setProfileColour(int profile, std::uint8_t colour) {
    FeatureReport answer;
    // Colour, profile selection and button apply use kNoAnswer, since nothing from their answer is
    // used.
    static_cast<void>(send(request::setProfileColour(static_cast<std::uint8_t>(profile), colour),
                           answer, delay::kNoAnswer));
}

Answer<Status> CommandSet::readStatus() {
    FeatureReport answer;
    const ExchangeOutcome outcome = send(request::readStatus(), answer, delay::kStandard);
    return answerOf(decode::readStatus(answer), outcome);
}

void CommandSet::setLiveResolution(int level, std::uint8_t xStep, std::uint8_t yStep) {
    FeatureReport answer;
    static_cast<void>(
        send(request::setLiveResolution(static_cast<std::uint8_t>(level), xStep, yStep), answer,
             delay::kStandard));
}

void CommandSet::setDpiState(std::uint8_t dpiState) {
    FeatureReport answer;
    static_cast<void>(send(request::setDpiState(dpiState), answer, delay::kStandard));
}

void CommandSet::SelectProfile(int profile) {
    FeatureReport answer;
    static_cast<void>(
        send(request::SelectProfile(static_cast<std::uint8_t>(profile)), answer, delay::kNoAnswer));
}

void CommandSet::startLiftCalibration() {
    FeatureReport answer;
    static_cast<void>(send(request::startLiftCalibration(), answer, delay::kStandard));
}

void CommandSet::stopLiftCalibration() {
    FeatureReport answer;
    static_cast<void>(send(request::stopLiftCalibration(), answer, delay::kStandard));
}

void CommandSet::setLiftCalibration(std::uint16_t value) {
    FeatureReport answer;
    static_cast<void>(send(request::setLiftCalibration(value), answer, delay::kStandard));
}

void CommandSet::applyConfiguration(int delayMs) {
    FeatureReport answer;
    // Here the caller sets the delay, unlike every other command, which uses a fixed one.
    static_cast<void>(send(request::applyConfiguration(), answer, delayMs));
}

void CommandSet::applyButtons() {
    FeatureReport answer;
    static_cast<void>(send(request::applyButtons(), answer, delay::kNoAnswer));
}

}  // namespace tq58n::device
