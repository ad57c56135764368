/*
 * A one-shot answer slot: the first answer, or cancel's empty one, is stored under the mutex and
 * wakes every thread in wait.
 */
#include "app/session_questions.h"

namespace tq58n::app {

void QuestionReply::answer(QuestionAnswer answer) {
    std::lock_guard lock(mutex_);
    if (answer_) return;
    answer_ = std::move(answer);
    done_.notify_all();
}

void QuestionReply::cancel() {
    // An empty QuestionAnswer means No or cancelled: yes is false and there is no text.
    answer({});
}

QuestionAnswer QuestionReply::wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return answer_.has_value(); });
    return *answer_;
}

}  // namespace tq58n::app
