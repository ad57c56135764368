/*
 * Turns the programming component's numeric status codes into one English sentence each, for
 * showing what GetStatus reports. Every constant of the status namespace has its own case, and any
 * other number falls to the default, which prints the number itself.
 */
#include "firmware/isp_status.h"

namespace tq58n::firmware {

std::string describeStatus(int code) {
    switch (code) {
        case status::kOk:
            return "no error";
        case status::kBadPassword:
            // One sentence covers all three refusals of passwordProblem, while that function gives
            // each refusal its own message.
            return "the password is empty, shorter than 8 characters or not all digits";
        case status::kNoVendorId:
            return "no vendor id was given";
        case status::kNoProductId:
            return "no product id was given";
        case status::kUnknownChip:
            return "the chip name is unknown";
        case status::kImageUnusable:
            // Code 5 has several causes: an image no longer than its header, a checksum mismatch,
            // no successful load, or a family other than SN8F2280 at StartProgramming.
            return "the firmware image is too short, damaged (its code does not match its "
                   "checksum) or not loaded";
        case status::kImageNotForChip:
            return "the firmware image is not for this chip";
        case status::kNoDevice:
            return "no matching HID interface was found";
        case status::kEnterIspFailed:
            return "the mouse could not be switched to its boot loader";
        case status::kOtherFamilyLoader:
            return "the device is another chip family's boot loader";
        case status::kVersionExchange:
            return "the boot loader did not tell its version";
        case status::kWrongFamily:
            return "the boot loader is not for this chip family";
        case status::kVersionMismatch:
            return "the boot loader's version differs from the image's";
        case status::kVersionUnsupported:
            return "the boot loader's version is not supported";
        case status::kPasswordRejected:
            return "the boot loader did not accept the password";
        case status::kEncryptionFailed:
            return "the boot loader refused the encryption setting";
        case status::kEraseSendFailed:
            return "the erase command could not be sent";
        case status::kEraseNotConfirmed:
            return "the boot loader did not confirm the erase";
        case status::kNotBlank:
            return "the chip is not blank after the erase";
        case status::kEnableProgramFailed:
            return "the boot loader refused to start programming";
        case status::kPacketFailed:
            return "a code packet could not be sent";
        case status::kCodeOptionFailed:
            return "the code option could not be read or written";
        // IspProgrammer::run goes on to the next device after this code and after code 24; any
        // other failure ends the run.
        case status::kCodeOptionDiffers:
            return "the code option read back differs from the image";
        case status::kSecurityBitSet:
            return "the security bit is set, so the code option was kept";
        case status::kChecksumReadFailed:
            return "the checksum could not be read after programming";
        case status::kChecksumMismatch:
            return "the checksum after programming differs from the image";
        case status::kReturnUserModeFailed:
            return "the mouse could not be returned to user mode";
        // Code 15 has no constant, so describeStatus(15) gives "unknown status 15"; negative codes
        // are printed the same way, for example "unknown status -1".
        default:
            return "unknown status " + std::to_string(code);
    }
}

}  // namespace tq58n::firmware
