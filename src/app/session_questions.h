#pragma once
// Questions an operation of a mouse session asks the front end. The session calls `ask` on the
// device thread and waits, holding no device lock, until the front end answers through the
// reply (from any thread, at any time, once) or the session ends (then the question counts as
// answered No / cancelled and a later answer is ignored).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/ui_questions.h"

namespace tq58n::app {

struct Question {
    enum class Kind { YesNo, Acknowledge, ChooseFile, EnterName };
    Kind kind = Kind::YesNo;
    std::string text;           // YesNo, Acknowledge: the message; EnterName: the prompt
    std::string caption;        // YesNo, Acknowledge
    config::FileQuestion file;  // ChooseFile
    std::string current;        // EnterName: the text the entry starts with
};

struct QuestionAnswer {
    bool yes = false;                 // YesNo; Acknowledge: OK (false only when cancelled)
    std::optional<std::string> text;  // ChooseFile, EnterName; nothing when cancelled
};

// Where the answer goes. Shared between the asking operation and the front end.
class QuestionReply {
public:
    // Any thread; only the first answer (or the session's cancellation) counts.
    void answer(QuestionAnswer answer);
    // The session's end: a waiting operation goes on as if answered No / cancelled.
    void cancel();
    // The asking side: waits for the answer or the cancellation.
    QuestionAnswer wait();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::optional<QuestionAnswer> answer_;
};

class FrontEndQuestions {
public:
    virtual ~FrontEndQuestions() = default;
    // On the device thread. Answers inside ask (tq58nctl reads the terminal there) or later
    // from any thread (a window posts the question to its thread and answers when closed).
    virtual void ask(const Question& question, std::shared_ptr<QuestionReply> reply) = 0;
};

}  // namespace tq58n::app
