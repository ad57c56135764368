#pragma once
// Names of the input devices the program creates, so that the global input source can leave
// the program's own input out of what it records.

namespace tq58n::platform {

inline constexpr const char* kVirtualPointerName = "KALDOR TQ-58N virtual pointer";
inline constexpr const char* kVirtualTouchName = "KALDOR TQ-58N virtual touch";
inline constexpr const char* kVirtualDeviceNamePrefix = "KALDOR TQ-58N virtual";

}  // namespace tq58n::platform
