#include "firmware/too_old_flow.h"

#include "config/configuration_sync.h"

namespace tq58n::firmware {

namespace {

constexpr int kBeforeDialogMs = 100;

}  // namespace

bool FirmwareTooOldFlow::run() {
    device::Connection& connection = s_.connection;
    connection.upgrading = true;
    int mice = s_.discovery.CountMice();
    connection.setDevicePath({});
    s_.scheduler.cancel(config::timer::kConnection);

    // The message repeats until at most one mouse is plugged in: the upgrade must reach the one
    // mouse it was meant for.
    do {
        // A message closed because the program ends stops the repetition too.
        if (!s_.questions.acknowledge(mice == 1 ? s_.texts.upgradeStr[0] : s_.texts.upgradeStr[1],
                                      s_.texts.upgradeStr[4])) {
            connection.upgrading = false;
            return false;
        }
        mice = s_.discovery.CountMice();
        connection.setDevicePath({});
    } while (mice > 1);

    bool ran = false;
    if (mice == 1) {
        s_.sleeper.sleepMs(kBeforeDialogMs);
        const bool ok = runDialog_();
        ran = true;
        connection.upgrading = false;
        if (ok) s_.scheduler.restart(config::timer::kConnection, kSearchAfterUpgradeMs, search_);
    }
    connection.upgrading = false;
    return ran;
}

}  // namespace tq58n::firmware
