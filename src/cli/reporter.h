#pragma once
// How a verb talks to the user: results on standard output (text or one JSON document),
// errors as one sentence on standard error, progress as a bar on a terminal.

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/exit_codes.h"

namespace tq58n::cli {

// Whether a file exists; a file that cannot even be looked at counts as existing, so that it is
// neither replaced nor silently skipped (opening it then reports why).
bool fileExists(const std::string& path);

class Reporter {
public:
    // Results go to out, failures to err (standard output and error in the program).
    explicit Reporter(bool json);
    Reporter(bool json, std::ostream& out, std::ostream& err);

    bool json() const { return json_; }

    // Prints "tq58nctl: <sentence>" on standard error and gives the exit code back.
    int fail(ExitCode code, const std::string& sentence) const;
    int noMouse() const;

    void text(const std::string& text) const;
    // Keys stay in the order they were added.
    void document(const nlohmann::ordered_json& document) const;

    // A progress bar on standard error, drawn only when it is a terminal.
    void progress(const std::string& label, double fraction) const;
    void endProgress() const;

    // Results are held back while the mouse may still fail the verb (its debounced writes run
    // after the verb's text is made): releaseResults prints them, dropResults forgets them.
    void holdResults() const;
    void releaseResults() const;
    void dropResults() const;

private:
    std::ostream& results() const;

    bool json_;
    bool drawProgress_;
    std::ostream& out_;
    std::ostream& err_;
    mutable bool holding_ = false;
    mutable std::ostringstream held_;
};

}  // namespace tq58n::cli
