#include "cli/cli_front_end.h"

#include <iostream>
#include <utility>

namespace tq58n::cli {

void CliFrontEnd::ask(const app::Question& question, std::shared_ptr<app::QuestionReply> reply) {
    switch (question.kind) {
        case app::Question::Kind::YesNo:
            reply->answer({askYesNo(question.text, question.caption), std::nullopt});
            return;
        case app::Question::Kind::Acknowledge:
            acknowledge(question.text, question.caption);
            reply->answer({true, std::nullopt});
            return;
        case app::Question::Kind::ChooseFile:
        case app::Question::Kind::EnterName:
            // The verbs take files and names from the command line.
            reply->cancel();
            return;
    }
    reply->cancel();
}

bool CliFrontEnd::askYesNo(const std::string& text, const std::string& caption) const {
    if (assumeYes_) return true;
    std::cerr << caption << ": " << text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cerr << '\n';
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

// A message box is closed with OK; without --yes that is Enter, with --yes the operation goes on
// after a second, so that a repeated message does not flood the terminal.
void CliFrontEnd::acknowledge(const std::string& text, const std::string& caption) {
    std::string shown;  // the message's "\r\n" line ends as "\n"
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
    }
    std::cerr << caption << ": " << shown << '\n';
    if (assumeYes_) {
        if (acknowledged_++ > 0) sleeper_.sleepMs(1000);
        return;
    }
    std::cerr << "Press Enter for OK. " << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

void CliFrontEnd::operationFailed(const std::string& what) {
    std::lock_guard lock(failureMutex_);
    if (failure_.empty()) failure_ = what;
}

std::string CliFrontEnd::takeFailure() {
    std::lock_guard lock(failureMutex_);
    return std::exchange(failure_, {});
}

}  // namespace tq58n::cli
