#pragma once
// The mouse session's front end for the verbs of tq58nctl: progress on the terminal, questions
// on standard input unless answered by --yes, and a record of what the verb changed in the
// mouse (so that a running tray application can be asked to read it again).

#include <atomic>
#include <mutex>
#include <string>

#include "app/session_events.h"
#include "app/session_questions.h"
#include "cli/reporter.h"
#include "device/sleeper.h"

namespace tq58n::cli {

class CliFrontEnd final : public app::SessionEvents, public app::FrontEndQuestions {
public:
    CliFrontEnd(const Reporter& reporter, device::Sleeper& sleeper)
        : reporter_(reporter), sleeper_(sleeper) {}

    // Set before the verb's operations run.
    void setAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }

    void showProgress(double fraction) override { reporter_.progress("Working", fraction); }
    void hideProgress() override { reporter_.endProgress(); }
    void modelChanged(std::uint64_t, unsigned changes) override { changes_ |= changes; }

    void ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) override;

    // The model_change flags seen since the last call.
    unsigned takeChanges() { return changes_.exchange(0); }

    // An operation of the verb did not do all its work: the first such sentence is kept.
    void operationFailed(const std::string& what) override;
    // The sentence kept since the last call; empty when every operation did its work.
    std::string takeFailure();

private:
    bool askYesNo(const std::string& text, const std::string& caption) const;
    void acknowledge(const std::string& text, const std::string& caption);

    const Reporter& reporter_;
    device::Sleeper& sleeper_;
    std::atomic<bool> assumeYes_{false};
    std::atomic<unsigned> changes_{0};
    int acknowledged_ = 0;     // device thread only
    std::mutex failureMutex_;  // guards failure_
    std::string failure_;
};

}  // namespace tq58n::cli
