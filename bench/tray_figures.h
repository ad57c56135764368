#pragma once
// The tray application's figures on the virtual mouse under a private Xvfb: the time from
// process start to the main window's first painted frame, the CPU time and wake-ups while it
// sits hidden in the tray, and its resident memory after start and after a long run of status
// reports and page switches.

#include <filesystem>
#include <optional>
#include <string>

namespace tq58n::bench {

struct TrayOptions {
    std::filesystem::path tray;  // tq58n
    std::filesystem::path tool;  // tq58nctl
    std::filesystem::path work;
    long transferUs = 1000;
    double idleSeconds = 60;  // the idle window
    int rounds = 120;         // status reports, each with a page switch
};

struct TrayFigures {
    std::string notMeasured;                       // why nothing was measured; empty when it was
    double firstPaintMs = 0;                       // from the spawn to the frame's flush
    std::optional<double> firstPaintSinceStartMs;  // as the program saw it (10 ms steps)
    double idleSeconds = 0;
    double idleCpuPercent = 0;  // of one core
    double idleWakeupsPerMinute = 0;
    // Resident memory (VmRSS), the anonymous part of it (RssAnon: the heap and stacks, where
    // growth would show; the rest is mapped libraries and fonts) and the peak (VmHWM).
    long rssStartKib = 0, anonStartKib = 0, hwmStartKib = 0;
    long rssHalfKib = 0, anonHalfKib = 0;  // after the first half of the rounds
    long rssEndKib = 0, anonEndKib = 0, hwmEndKib = 0;
    int presses = 0, pageSwitches = 0;
    std::string note;  // what did not go as planned but left the figures usable
};

TrayFigures measureTray(const TrayOptions& options);

}  // namespace tq58n::bench
