#pragma once
// The mouse's command set: one operation per command, each one exchange with the connected
// mouse (Connection::devicePath), plus the memory-access operations built on commands 5 and 9.
//
// The mouse never reports failure: a lost answer decodes as zeros. Operations that read give
// an Answer whose `answered` says whether the exchange completed, so that callers that must
// tell (tq58nctl) can, while the product's own flows use `value` regardless. Writes say
// whether their exchanges could be made.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "device/connection.h"
#include "device/device_link.h"
#include "device/protocol.h"

namespace tq58n::device {

template <typename T>
struct [[nodiscard]] Answer {
    T value{};
    bool answered = false;
};

struct QueryStateAnswer {
    std::uint32_t value = 0;  // answer bytes 2-5, low byte first; no caller uses it
    std::uint8_t byte6 = 0;
    std::uint8_t byte7 = 0;
};

struct Counts {
    int profiles = 0;
    int dpiLevels = 0;
};

struct Status {
    std::uint8_t dpiState = 0;  // bits 0-2 current DPI level, bits 3-7 DPI level mask
    int profile = 0;
};

struct ButtonBytes {
    std::uint8_t type = 0, p1 = 0, p2 = 0, p3 = 0;
    friend bool operator==(const ButtonBytes&, const ButtonBytes&) = default;
};

// Delays passed to the exchange, in milliseconds; -1 reads no answer.
namespace delay {
inline constexpr int kNoAnswer = -1;
inline constexpr int kMemory = 0;
inline constexpr int kDiscovery = 5;
inline constexpr int kStandard = 10;
}  // namespace delay

// Request builders: zero-filled reports with the command's bytes 1-7 (the exchange adds the
// report id and the checksum).
namespace request {
FeatureReport Identify();
FeatureReport setMode(std::uint8_t mode);
FeatureReport queryState();
FeatureReport queryCounts();
FeatureReport readButtonDefault(std::uint8_t button);
FeatureReport setProfileColour(std::uint8_t profile, std::uint8_t colour);
FeatureReport hostMode();
FeatureReport readStatus();
FeatureReport setLiveResolution(std::uint8_t level, std::uint8_t xStep, std::uint8_t yStep);
FeatureReport setDpiState(std::uint8_t dpiState);
FeatureReport SelectProfile(std::uint8_t profile);
FeatureReport startLiftCalibration();
FeatureReport stopLiftCalibration();
FeatureReport setLiftCalibration(std::uint16_t value);
FeatureReport readMemory(std::uint32_t address);  // 24-bit
FeatureReport writeMemoryByte(std::uint16_t address, std::uint8_t value);
FeatureReport commitStagedData(std::uint32_t address, std::uint8_t length);
FeatureReport applyConfiguration();
FeatureReport applyButtons();
}  // namespace request

class CommandSet {
public:
    CommandSet(DeviceLink& link, Connection& connection) : link_(link), connection_(connection) {}

    // Sent to a discovery candidate rather than to the connected mouse.
    Answer<QueryStateAnswer> queryState(const std::string& path);
    void setMode(const std::string& path, std::uint8_t mode);

    Answer<Counts> queryCounts();  // raw answer bytes 2 and 3, not capped
    // Factory assignment of a button; a type above 26 reads as 1.
    Answer<ButtonBytes> readButtonDefault(int button);
    void setProfileColour(int profile, std::uint8_t colour);
    Answer<Status> readStatus();
    void setLiveResolution(int level, std::uint8_t xStep, std::uint8_t yStep);
    void setDpiState(std::uint8_t dpiState);
    void SelectProfile(int profile);
    void startLiftCalibration();
    void stopLiftCalibration();
    void setLiftCalibration(std::uint16_t value);
    // delayMs is 10, or -1 when sent by the macro memory code.
    void applyConfiguration(int delayMs = delay::kStandard);
    void applyButtons();

    // Memory access.
    Answer<std::uint8_t> ReadByte(std::uint32_t address);
    // One write-memory-byte command; false only when the exchange could not be made.
    bool WriteByte(std::uint16_t address, std::uint8_t value);
    // Fills destination from start on, seven bytes per read; true when every read answered.
    [[nodiscard]] bool ReadBlock(std::uint32_t start, std::span<std::uint8_t> destination);
    // 1 to 32 bytes through the staging area, under DeviceLink::holdChunk. False when nothing
    // was sent (other lengths, or the device held by another process for the whole wait) or
    // when one of its exchanges could not be made.
    [[nodiscard]] bool WriteChunk(std::uint32_t address, std::span<const std::uint8_t> source);
    // Any length, in chunks of 32 (every chunk is tried); false for an empty source (nothing
    // sent) or when a chunk failed.
    bool WriteBlock(std::uint32_t address, std::span<const std::uint8_t> source);

    // How many exchanges with the connected mouse could not be made so far (not sent, or no
    // answer where one was wanted). The product's flows go on after such an exchange; whoever
    // must tell whether an operation did all its work compares this before and after it.
    std::uint64_t failedExchanges() const { return failed_.load(); }

private:
    ExchangeOutcome send(FeatureReport request, FeatureReport& answer, int delayMs);
    ExchangeOutcome sendTo(const std::string& path, FeatureReport request, FeatureReport& answer,
                           int delayMs);

    DeviceLink& link_;
    Connection& connection_;
    std::atomic<std::uint64_t> failed_{0};
};

}  // namespace tq58n::device
