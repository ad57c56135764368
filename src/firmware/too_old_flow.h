#pragma once
// What happens when the connected mouse's firmware is too old to configure (version 24 or
// lower): the upgrade flag blocks every other search, the user is told to upgrade (and, with
// more than one mouse plugged in, to unplug the others), the upgrade dialog runs with exactly
// one mouse, and the device search resumes after it.

#include <functional>

#include "config/ui_questions.h"
#include "device/connection.h"
#include "device/discovery.h"
#include "device/scheduler.h"
#include "device/sleeper.h"
#include "texts/text_tables.h"

namespace tq58n::firmware {

inline constexpr int kSearchAfterUpgradeMs = 1000;

struct TooOldFlowServices {
    device::Connection& connection;
    device::Discovery& discovery;
    config::UiQuestions& questions;  // the messages wait for their OK
    device::Scheduler& scheduler;
    device::Sleeper& sleeper;
    const texts::TextTables& texts;
};

class FirmwareTooOldFlow {
public:
    // runDialog runs the upgrade dialog modally and tells whether it ended with OK; search is
    // the connection timer's handler, restarted after an OK end.
    FirmwareTooOldFlow(TooOldFlowServices services, std::function<bool()> runDialog,
                       std::function<void()> search)
        : s_(services), runDialog_(std::move(runDialog)), search_(std::move(search)) {}

    // Runs on the connection loader's thread, blocking it while messages and the dialog are
    // open. Gives whether the upgrade dialog ran.
    bool run();

private:
    TooOldFlowServices s_;
    std::function<bool()> runDialog_;
    std::function<void()> search_;
};

}  // namespace tq58n::firmware
