#include "ui/first_paint_report.h"

#include <QEvent>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tq58n::ui {

namespace {

// The process's start on the boot clock, from /proc/self/stat (clock ticks after boot; the
// field after the command name's closing parenthesis is the 20th of 22).
std::optional<double> processStartSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    constexpr double kTicksPerSecond = 100;  // USER_HZ, fixed on Linux
    return static_cast<double>(ticks) / kTicksPerSecond;
}

double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void writeReport(const std::filesystem::path& file) {
    const double monotonic = clockSeconds(CLOCK_MONOTONIC);
    std::ofstream out(file, std::ios::trunc);
    out << "monotonic_ns " << static_cast<long long>(monotonic * 1e9) << '\n';
    if (const auto start = processStartSeconds()) {
        out << "since_start_ms " << (clockSeconds(CLOCK_BOOTTIME) - *start) * 1000 << '\n';
    }
}

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::filesystem::path file)
        : QObject(&window), file_(std::move(file)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Reported once the event loop runs again: the frame is painted and flushed then.
            QTimer::singleShot(0, this, [this] {
                writeReport(file_);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::filesystem::path file_;
    bool seen_ = false;
};

}  // namespace

void reportFirstPaint(QWidget& window, const std::filesystem::path& file) {
    window.installEventFilter(new FirstPaintWatch(window, file));
}

}  // namespace tq58n::ui
