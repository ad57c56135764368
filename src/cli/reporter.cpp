#include "cli/reporter.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/terminal.h"

namespace tq58n::cli {

Reporter::Reporter(bool json) : json_(json), drawProgress_(platform::standardErrorIsTerminal()) {}

int Reporter::fail(ExitCode code, const std::string& sentence) const {
    std::cerr << "tq58nctl: " << sentence << '\n';
    return code;
}

int Reporter::noMouse() const {
    return fail(kNoMouse,
                "No device !! No KALDOR TQ-58N was found; plug it in, or try the virtual mouse "
                "with --virtual-mouse.");
}

void Reporter::text(const std::string& text) const {
    std::cout << text;
}

void Reporter::document(const nlohmann::json& document) const {
    std::cout << document.dump(2) << '\n';
}

void Reporter::progress(const std::string& label, double fraction) const {
    if (!drawProgress_) return;
    constexpr int kWidth = 30;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(clamped * kWidth + 0.5);
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), static_cast<int>(clamped * 100 + 0.5));
    std::fflush(stderr);
}

void Reporter::endProgress() const {
    if (!drawProgress_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace tq58n::cli
