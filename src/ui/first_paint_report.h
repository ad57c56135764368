#pragma once
// An opt-in measurement for the benchmarks (TQ58N_REPORT_FIRST_PAINT=FILE): once the main window
// has painted its first frame, FILE gets the moment on the monotonic clock and the time since
// the process started.

#include <QWidget>
#include <filesystem>

namespace tq58n::ui {

// Watches window's paint events; the first one that has been drawn and flushed is reported.
void reportFirstPaint(QWidget& window, const std::filesystem::path& file);

}  // namespace tq58n::ui
