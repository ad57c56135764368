#pragma once
// The programming component's status codes: 0 while nothing went wrong, otherwise the step that
// failed. Callers poll them (GetStatus) while the worker runs.

#include <cstdint>
#include <string>

namespace tq58n::firmware {

namespace status {
inline constexpr int kOk = 0;
inline constexpr int kBadPassword = 1;          // empty, shorter than 8 or not all digits
inline constexpr int kNoVendorId = 2;           // vendor id 0
inline constexpr int kNoProductId = 3;          // product id 0
inline constexpr int kUnknownChip = 4;          // chip name not in the table, or none set
inline constexpr int kImageUnusable = 5;        // too short, not loaded, family without routine
inline constexpr int kImageNotForChip = 6;      // header or size not for this chip
inline constexpr int kNoDevice = 7;             // no matching HID interface
inline constexpr int kEnterIspFailed = 8;       // sending the enter-ISP report failed
inline constexpr int kOtherFamilyLoader = 9;    // target is another family's boot loader
inline constexpr int kVersionExchange = 10;     // Get Firmware Version failed
inline constexpr int kWrongFamily = 11;         // boot-loader version not for this family
inline constexpr int kVersionMismatch = 12;     // boot-loader version differs from the image's
inline constexpr int kVersionUnsupported = 13;  // boot-loader version not supported
inline constexpr int kPasswordRejected = 14;
inline constexpr int kEncryptionFailed = 16;
inline constexpr int kEraseSendFailed = 17;
inline constexpr int kEraseNotConfirmed = 18;
inline constexpr int kNotBlank = 19;
inline constexpr int kEnableProgramFailed = 20;
inline constexpr int kPacketFailed = 21;
inline constexpr int kCodeOptionFailed = 22;
inline constexpr int kCodeOptionDiffers = 23;
inline constexpr int kSecurityBitSet = 24;  // code option left as it was
inline constexpr int kChecksumReadFailed = 25;
inline constexpr int kChecksumMismatch = 26;
inline constexpr int kReturnUserModeFailed = 27;
}  // namespace status

// One sentence naming what a status code means ("password not accepted").
std::string describeStatus(int code);

}  // namespace tq58n::firmware
