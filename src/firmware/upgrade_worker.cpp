/*
 * Drives the programming component through its calling order and turns its progress and status
 * into the dialog's bar and messages. prepare reads the image and sets the chip name and vendor
 * id. Each pass of the outer loop sets the rest, starts the worker and polls it every millisecond.
 * A wrong-family or refused-password status leads to one fresh prepare and start for each. After
 * progress 100 the worker is awaited, and its final status decides between success and failure.
 */
#include "firmware/upgrade_worker.h"

#include "firmware/isp_status.h"
#include "firmware/stand_in_image.h"

namespace tq58n::firmware {

namespace {

constexpr int kInitialRange = 2000;
constexpr int kProgressRange = 100;
constexpr int kPollMs = 1;
constexpr int kBeforeFinishMessageMs = 1000;

// These are the statuses, set after the code was sent, that leave the new firmware unverified or
// the mouse not restarted. Any other final status counts as success.
bool failedAfterCode(int code) {
    return code == status::kCodeOptionFailed || code == status::kChecksumReadFailed ||
           code == status::kChecksumMismatch || code == status::kReturnUserModeFailed;
}

}  // namespace

UpgradeResult runUpgrade(const UpgradeServices& s, const UpgradeSettings& settings,
                         const ImageSource& readImage) {
    Programmer& programmer = s.programmer;
    s.view.setProgressRange(kInitialRange);

    bool retriedWrongFamily = false;
    bool retriedPassword = false;
    int stalledPolls = 0;
    int lastProgress = -1;
    std::vector<std::uint8_t> image;

    // The image is read afresh for each try.
    const auto prepare = [&]() {
        // The buffer is trimmed or grown to the reported size; a size of 0 leaves an empty image.
        const std::size_t size = readImage(image);
        image.resize(size);
        (void)programmer.SetChipName(settings.chipName);  // a failure shows in the image load
        return programmer.SetVendorId(settings.vendorId);
    };

    bool ok = prepare();
    if (ok && standin::isStandIn(image) && !settings.virtualTarget) {
        s.view.showMessage(kStandInRefusedText);
        return {UpgradeOutcome::Refused, programmer.GetStatus()};
    }
    while (ok) {
        if (!programmer.SetProductId(settings.productId) || !programmer.LoadFirmwareImage(image) ||
            !programmer.SetPassword(settings.password))
            return {UpgradeOutcome::NotStarted, programmer.GetStatus()};
        s.view.setProgressRange(kProgressRange);
        s.view.setProgress(0);
        if (const int started = programmer.StartProgramming(); started != status::kOk)
            return {UpgradeOutcome::NotStarted, started};

        bool retry = false;
        bool failed = false;
        for (;;) {
            const int progress = programmer.GetProgress();
            s.view.setProgress(progress);
            // Only the low 16 bits carry the code compared here.
            const int code = programmer.GetStatus() & 0xFFFF;
            if (code == status::kWrongFamily || code == status::kPasswordRejected) {
                // Each of the two codes has its own flag, so a wrong family followed by a refused
                // password still gets two retries. A repeat of the same code fails.
                bool& retried = code == status::kWrongFamily ? retriedWrongFamily : retriedPassword;
                if (retried) {
                    failed = true;
                } else {
                    retried = true;
                    retry = true;
                }
                break;
            }
            // Progress 100 ends the polling, but the worker may still be running, hence the
            // IsFinished wait below.
            if (progress == 100) break;
            // Counts consecutive polls with unchanged progress; the counter and the last value
            // carry over into retries. The upgrade fails once more than kStallPolls polls in a row
            // saw the same progress.
            stalledPolls = progress == lastProgress ? stalledPolls + 1 : 0;
            lastProgress = progress;
            s.sleeper.sleepMs(kPollMs);
            if (stalledPolls > kStallPolls) {
                failed = true;
                break;
            }
        }
        if (retry) {
            ok = prepare();
            continue;
        }
        if (failed) {
            s.view.showMessage(kUpgradeErrorText);
            return {UpgradeOutcome::Failed, programmer.GetStatus()};
        }
        // All code was sent. The code option's complaints (23, 24) leave a working mouse; a
        // failed verification or restart does not, so it is not reported as a success.
        while (!programmer.IsFinished()) s.sleeper.sleepMs(kPollMs);
        const int finalStatus = programmer.GetStatus();
        if (failedAfterCode(finalStatus)) {
            s.view.showMessage(kUpgradeErrorText);
            return {UpgradeOutcome::Failed, finalStatus};
        }
        (s.finishPause != nullptr ? *s.finishPause : s.sleeper).sleepMs(kBeforeFinishMessageMs);
        s.view.showMessage(s.texts.upgradeStr[3]);
        return {UpgradeOutcome::Succeeded, finalStatus};
    }
    return {UpgradeOutcome::NotStarted, programmer.GetStatus()};
}

}  // namespace tq58n::firmware
