/*
 * Sends a verb's output to the user. Results go to the out stream, or into a string buffer while
 * held, so that the verb can print or drop them once the mouse is done. Failures go to the err
 * stream with the "tq58nctl: " prefix. The progress bar is written with stdio straight to the
 * process's standard error, whatever err_ is. It is redrawn in place with a carriage return, and
 * only when that stream is a terminal.
 */
#include "cli/reporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/terminal.h"

namespace tq58n::cli {

bool fileExists(const std::string& path) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    // When exists fails, it returns false and fills error, and that case returns true.
    return exists || error;
}

Reporter::Reporter(bool json) : Reporter(json, std::cout, std::cerr) {}

Reporter::Reporter(bool json, std::ostream& out, std::ostream& err)
    : json_(json), drawProgress_(platform::standardErrorIsTerminal()), out_(out), err_(err) {}

int Reporter::fail(ExitCode code, const std::string& sentence) const {
    err_ << "tq58nctl: " << sentence << '\n';
    return code;
}

std::ostream& Reporter::results() const {
    return holding_ ? held_ : out_;
}

void Reporter::holdResults() const {
    holding_ = true;
}

void Reporter::releaseResults() const {
    holding_ = false;
    // The held text is printed before the buffer is emptied, so a later holdResults starts from
    // nothing.
    out_ << held_.str();
    held_.str({});
}

void Reporter::dropResults() const {
    holding_ = false;
    held_.str({});
}

int Reporter::noMouse() const {
    return fail(kNoMouse,
                "No device !! No KALDOR TQ-58N was found; plug it in, or try the virtual mouse "
                "with --virtual-mouse.");
}

void Reporter::text(const std::string& text) const {
    results() << text;
}

void Reporter::document(const nlohmann::ordered_json& document) const {
    // File names need not be UTF-8: undecodable bytes show as U+FFFD instead of failing.
    results() << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
}

void Reporter::progress(const std::string& label, double fraction) const {
    if (!drawProgress_) return;
    constexpr int kWidth = 30;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // With fraction 0.5, lround(15.0) fills 15 '#' and leaves 15 '.', printed as " 50%". A
    // fraction above 1 is clamped to a full bar at 100%.
    const auto filled = static_cast<int>(std::lround(clamped * kWidth));
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(),
                 static_cast<int>(std::lround(clamped * 100)));
    std::fflush(stderr);
}

void Reporter::endProgress() const {
    if (!drawProgress_) return;
    // Returns to the start of the line and erases to its end (an ANSI sequence), so that later
    // output starts on a blank line.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace tq58n::cli
