// The programming routine of the SN8F2280 family (the mouse's SN8F2288): enter the boot loader,
// check its version and the password, erase, check blank, send the code, rewrite the code option
// when the security bit allows, verify the checksum and return to user mode.

#include "firmware/boot_loader_client.h"
#include "firmware/isp_programmer.h"
#include "firmware/isp_status.h"

namespace tq58n::firmware {

namespace {

constexpr int kEraseSteps = 100;  // the erase wait, progress 0 to 50
constexpr std::uint8_t kEncryptionAlgorithm = 0;

}  // namespace

int IspProgrammer::programSn8f2280(const Job& job, const IspDevice& target) {
    namespace chip = sn8f2280;
    IspTransport transport(backend_, target.path);
    BootLoaderClient loader(transport, sleeper_);
    const auto fail = [this](int code) {
        status_ = code;
        return code;
    };

    // 1. Into the boot loader, unless the target is one already.
    if (target.vendorId == bootloader::kSonixVendorId &&
        target.productId == bootloader::kOtherFamilyBootLoaderProductId)
        return fail(status::kOtherFamilyLoader);
    const bool alreadyBootLoader = target.vendorId == bootloader::kSonixVendorId &&
                                   target.productId == bootloader::kBootLoaderProductId;
    if (!alreadyBootLoader && !loader.enterIsp()) return fail(status::kEnterIspFailed);

    // 2. The boot loader must be this family's and the one the image was built for.
    const Exchange version = loader.getFirmwareVersion();
    if (!version.ok()) return fail(status::kVersionExchange);
    const auto& v = version.answer;
    if (v[4] != chip::kVersionByte0 || v[5] != chip::kVersionByte1)
        return fail(status::kWrongFamily);
    const std::span<const std::uint8_t> code(job.code);
    if (!std::equal(v.begin() + 4, v.end(), code.begin() + image::kBootLoaderVersion))
        return fail(status::kVersionMismatch);
    if (v[7] != 0) return fail(status::kVersionUnsupported);

    // 3-5. Password, a first look at the code option (not examined), no encryption.
    if (!loader.comparePassword(job.password).ok()) return fail(status::kPasswordRejected);
    CodeOption deviceOption{};
    (void)loader.getCodeOption(deviceOption);  // read as the boot loader expects; result unused
    if (!loader.setEncryption(kEncryptionAlgorithm).ok()) return fail(status::kEncryptionFailed);

    // 6-9. Erase, wait it out with progress 0 to 50, confirm and check that the chip is blank.
    progress_ = 0;
    if (!loader.enableErase(0, chip::kEraseCount)) return fail(status::kEraseSendFailed);
    for (int k = 1; k <= kEraseSteps; ++k) {
        progress_ = k / 2;
        sleeper_.sleepMs(job.timing.eraseStepMs);
    }
    if (!loader.eraseResult().ok()) return fail(status::kEraseNotConfirmed);
    const Exchange blank = loader.getChecksum(0);
    if (!blank.ok() || (blank.answer[6] | blank.answer[7] << 8) != chip::kBlankChecksum)
        return fail(status::kNotBlank);

    // 10-12. The code, packet by packet; progress drops to 0, then climbs from 50 to 100.
    progress_ = 0;
    if (!loader.enableProgram(chip::kPacketSize, chip::kPacketCount).ok())
        return fail(status::kEnableProgramFailed);
    for (int i = 0; i < chip::kPacketCount; ++i) {
        const auto packet =
            code.subspan(image::kFirstSentByte + chip::kPacketSize * static_cast<std::size_t>(i))
                .first<chip::kPacketSize>();
        if (!loader.sendPacket(packet)) return fail(status::kPacketFailed);
        if (job.timing.packetDelayMs > 0) sleeper_.sleepMs(job.timing.packetDelayMs);
        progress_ = 50 + (100 * i / chip::kPacketCount) / 2;
    }
    progress_ = 100;

    // 13. The code option, rewritten only while the security bit allows it. Its complaints
    // (23, 24) do not stop the routine.
    int result = status::kOk;
    if (!loader.getCodeOption(deviceOption).ok()) return fail(status::kCodeOptionFailed);
    if (((deviceOption[6] | deviceOption[7] << 8) & chip::kSecurityBit) == chip::kSecurityBit) {
        CodeOption wanted{};
        std::copy_n(code.begin() + image::kCodeOption, wanted.size(), wanted.begin());
        if (!loader.setCodeOption(wanted).ok()) return fail(status::kCodeOptionFailed);
        CodeOption readBack{};
        if (!loader.getCodeOption(readBack).ok()) return fail(status::kCodeOptionFailed);
        if (readBack != wanted) result = fail(status::kCodeOptionDiffers);
    } else {
        result = fail(status::kSecurityBitSet);
    }

    // 14-15. Verify and restart into the new firmware.
    const Exchange sum = loader.getChecksum(0);
    if (!sum.ok()) return fail(status::kChecksumReadFailed);
    if ((sum.answer[6] | sum.answer[7] << 8) !=
        ImageChecksum(code.first(image::kChecksummedLength)))
        return fail(status::kChecksumMismatch);
    if (!loader.returnUserMode()) return fail(status::kReturnUserModeFailed);
    return result;
}

}  // namespace tq58n::firmware
