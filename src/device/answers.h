#pragma once
// The values the program uses from the command set's answers. Each decoder reads one completed
// answer report; a lost answer is all zeros and decodes as zeros. The encoders write the same
// positions, for the virtual mouse that answers.

#include "device/command_set.h"
#include "device/connection.h"
#include "device/protocol.h"
#include "device/report_layout.h"

namespace tq58n::device::decode {

// Identify (0/0): firmware version, feature variant and the raw DPI step count.
MouseIdentity Identity(const FeatureReport& answer);
// Query state (0/2/0): bytes 2-5 as a little-endian value, bytes 6 and 7 as they are.
QueryStateAnswer queryState(const FeatureReport& answer);
// Query counts (0/2/1): profile count and DPI level count.
Counts queryCounts(const FeatureReport& answer);
// Read button default (0/2/4): a type above the catalogue's last type reads as 1.
ButtonBytes buttonDefault(const FeatureReport& answer);
// Read status (4/0): DPI state byte and current profile index. A profile index the mouse cannot
// have (5 or more) reads as 0, as a lost answer does.
Status readStatus(const FeatureReport& answer);
// Read memory (5/0): the first of the seven bytes from the requested address on.
inline constexpr std::size_t kMemoryDataByte = answer_byte::kMemoryData;

}  // namespace tq58n::device::decode

namespace tq58n::device::encode {

// Each fills its values into an answer whose status byte the caller has set.
void Identity(const MouseIdentity& identity, FeatureReport& answer);
void queryState(const QueryStateAnswer& state, FeatureReport& answer);
void queryCounts(const Counts& counts, FeatureReport& answer);
void buttonDefault(const ButtonBytes& button, FeatureReport& answer);
void readStatus(const Status& status, FeatureReport& answer);

}  // namespace tq58n::device::encode
