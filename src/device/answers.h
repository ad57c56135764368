#pragma once
// Where the command set's answers keep the values the program uses. Each decoder reads one
// completed answer report; a lost answer is all zeros and decodes as zeros.

#include "device/command_set.h"
#include "device/connection.h"
#include "device/protocol.h"

namespace tq58n::device::decode {

// Identify (0/0): firmware version, feature variant and the raw DPI step count.
MouseIdentity Identity(const FeatureReport& answer);
// Query state (0/2/0): bytes 2-5 as a little-endian value, bytes 6 and 7 as they are.
QueryStateAnswer QueryState(const FeatureReport& answer);
// Query counts (0/2/1): profile count and DPI level count.
Counts QueryCounts(const FeatureReport& answer);
// Read button default (0/2/4): a type above the catalogue's last type reads as 1.
ButtonBytes ButtonDefault(const FeatureReport& answer);
// Read status (4/0): DPI state byte and current profile index; an index outside 0-4 reads as 0.
Status ReadStatus(const FeatureReport& answer);
// Read memory (5/0): the first of the seven bytes from the requested address on.
inline constexpr std::size_t kMemoryDataByte = 2;

}  // namespace tq58n::device::decode
