// Benchmarks of tq58nctl against the protocol's floor: each case runs a real tq58nctl command on
// a virtual mouse that spends a USB transfer time on every feature report, and compares the
// time it took with the floor computed from the same run's trace (transfer times plus the
// pauses the protocol mandates for the exchanges made). Prints a table and writes JSON.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "macro/macro_file.h"
#include "macro/macro_step.h"
#include "trace_floor.h"
#include "tray_figures.h"

extern char** environ;

namespace tq58n::bench {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Settings from the command line. main fills tool and tray from build-time paths and work from the
// temporary folder; the rest keep these defaults unless a flag overrides them.
struct Options {
    fs::path tool;
    fs::path work;
    int iterations = 3;
    // Microseconds each feature report costs on the virtual mouse, and also the per-report term of
    // the floor: 1000 here means 1 ms per report.
    long transferUs = 1000;
    // Passed to tq58nctl as --virtual-busy-us. The header line prints it as the milliseconds the
    // mouse stays busy after a request.
    long busyUs = 0;
    fs::path json;
    std::vector<std::string> only;  // --case: run the cases whose names contain one of these
    fs::path tray;                  // tq58n; empty: no tray figures
    double trayIdleSeconds = 60;
    int trayRounds = 120;
};

// Whether --case picks the case (all cases without --case).
bool picked(const Options& o, const std::string& name) {
    // Substring match: "--case macro" picks all three macro cases, and "--case dpi" picks all
    // three dpi verbs.
    return o.only.empty() || std::any_of(o.only.begin(), o.only.end(), [&](const auto& part) {
               return name.find(part) != std::string::npos;
           });
}

// exitCode stays -1 when the process could not be started, and err then holds that message instead
// of the child's standard error.
struct Run {
    int exitCode = -1;
    double wallMs = 0;
    long maxRssKib = 0;
    std::string err;
};

// One tq58nctl process with a private home, its standard error kept.
class Tool {
public:
    // Creates the private folders under the work folder and builds the environment every child
    // gets. Only PATH is taken from the benchmark's own environment, so the user's configuration
    // and cache play no part in a run.
    explicit Tool(const Options& options) : options_(options) {
        for (const char* sub : {"home", "cache", "config", "data", "runtime"}) {
            fs::create_directories(options.work / sub);
        }
        // Restricts the runtime folder to its owner, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        fs::permissions(options.work / "runtime", fs::perms::owner_all);
        const fs::path w = options.work;
        environment_ = {"HOME=" + (w / "home").string(),
                        "XDG_CACHE_HOME=" + (w / "cache").string(),
                        "XDG_CONFIG_HOME=" + (w / "config").string(),
                        "XDG_DATA_HOME=" + (w / "data").string(),
                        "XDG_RUNTIME_DIR=" + (w / "runtime").string(),
                        "LC_ALL=C"};
        if (const char* path = std::getenv("PATH"))
            environment_.push_back(std::string("PATH=") + path);
    }

    // Starts the tool by its path with the given arguments and waits for it. Returns the exit
    // status, wall time, peak resident memory and all that the tool wrote to standard error.
    Run run(const Args& args) const {
        std::vector<std::string> argv{options_.tool.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvPtrs, envPtrs;
        for (auto& a : argv) argvPtrs.push_back(a.data());
        argvPtrs.push_back(nullptr);
        // argv and env are copied into local strings, so the char pointers handed to posix_spawn
        // point into buffers that live until the call returns.
        std::vector<std::string> env = environment_;
        for (auto& e : env) envPtrs.push_back(e.data());
        envPtrs.push_back(nullptr);

        // Every run uses this same file, truncated at each start, so err holds only this run's
        // output.
        const fs::path errPath = options_.work / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output is discarded; only standard error, where the trace appears, is kept.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        Run result;
        pid_t pid = 0;
        // The clock starts before the spawn, so wallMs includes process start-up and exit, not
        // only the device work.
        const auto start = std::chrono::steady_clock::now();
        const int spawned =
            posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPtrs.data(), envPtrs.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            result.err = "cannot start " + argv[0];
            return result;
        }
        int status = 0;
        rusage usage{};
        // wait4 both reaps the child and fills its resource usage, which supplies the peak
        // resident size.
        wait4(pid, &status, 0, &usage);
        result.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // A child killed by a signal reports 128 plus the signal number, as shells do: signal 9
        // gives 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // On Linux ru_maxrss is in kilobytes.
        result.maxRssKib = usage.ru_maxrss;
        std::ifstream in(errPath);
        std::ostringstream text;
        text << in.rdbuf();
        result.err = text.str();
        return result;
    }

    // A set-up step: untimed, without transfer times, and it must work.
    void prepare(const Args& args) const {
        // Any non-zero exit stops the benchmark, since a case measured on a mouse in the wrong
        // state would give meaningless figures.
        const Run r = run(args);
        if (r.exitCode != 0) {
            std::string line;
            for (const auto& a : args) line += a + " ";
            throw std::runtime_error("set-up failed: tq58nctl " + line + "\n" + r.err);
        }
    }

    // The measured step: traced, with the wire's timing.
    Run measure(const Args& args) const {
        // The trace and timing flags come before the case's own arguments. readTrace later reads
        // the trace back from the captured standard error.
        Args full{"--trace", "--virtual-transfer-us", std::to_string(options_.transferUs),
                  "--virtual-busy-us", std::to_string(options_.busyUs)};
        full.insert(full.end(), args.begin(), args.end());
        return run(full);
    }

private:
    const Options& options_;
    std::vector<std::string> environment_;
};

// setUp runs before every measured run and brings the virtual mouse into the state the case needs.
// measured is the argument list that is timed.
struct Case {
    std::string name;
    std::string group;  // "operation": a device operation; "verb": a settings verb
    std::function<void(const Tool&)> setUp;
    Args measured;
};

// Exchanges, reports and floor come from the last run. The two times are medians, and maxRssKib is
// the peak over all runs.
struct Result {
    std::string name, group;
    long exchanges = 0, reports = 0;
    double floorMs = 0, commandMs = 0, operationMs = 0;
    long maxRssKib = 0;
    int runs = 0;
};

// A case that takes longer than this runs once: its own length evens out what a median of
// three would (the 64 KiB backup, close to a minute, keeps scripts/bench.sh within ten minutes).
constexpr double kRunOnceAboveMs = 20'000;

// For an even count it takes the upper of the two middle values: {3, 5} gives 5. An empty list
// gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A macro of `count` steps: key presses and releases with short waits between them.
void writeMacro(const fs::path& path, const std::string& name, int count) {
    std::vector<macro::MacroItem> steps;
    // Steps repeat press, wait 15, release, each added only while fewer than count exist. For 200
    // steps that is 66 full triples, then a press and a wait. For 120 steps it is exactly 40
    // triples.
    for (int i = 0; steps.size() < static_cast<std::size_t>(count); ++i) {
        const auto key = static_cast<std::uint8_t>(0x04 + i % 26);
        steps.push_back(macro::keyStep(true, key));
        if (steps.size() < static_cast<std::size_t>(count)) steps.push_back(macro::waitStep(15));
        if (steps.size() < static_cast<std::size_t>(count))
            steps.push_back(macro::keyStep(false, key));
    }
    // A true return from writeMacroFile is taken as failure.
    if (macro::writeMacroFile(path, name, macro::kMacroOnce, steps, 0)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<Case> cases(const Options& o) {
    // Every case addresses the same state file through this option.
    const std::string state = "--virtual-mouse=" + (o.work / "m.state").string();
    const std::string bf = (o.work / "m.bf").string();
    const std::string big = (o.work / "big.mf").string();
    const std::string filler = (o.work / "filler.mf").string();
    const std::string fetched = (o.work / "fetched.mf").string();
    const fs::path statePath = o.work / "m.state";
    // Makes a set-up that initialises a new virtual mouse, with extra init arguments such as a
    // memory size, and then runs the probe read. extra is captured by copy, so each returned
    // set-up keeps its own.
    auto fresh = [=](const Args& extra = {}) {
        return [=](const Tool& tool) {
            Args init{"virtual", "init", statePath.string(), "--force"};
            init.insert(init.end(), extra.begin(), extra.end());
            tool.prepare(init);
            // The probe marks the memory at the first load; every case starts from a marked one.
            tool.prepare({state, "--no-cache", "read", "0", "1"});
        };
    };
    // A fresh mouse followed by untimed steps, each of which must succeed.
    auto freshThen = [=](const std::vector<Args>& steps) {
        return [=](const Tool& tool) {
            fresh()(tool);
            for (const Args& step : steps) tool.prepare(step);
        };
    };
    // Fills the macro memory with smaller macros and deletes every other one, so that the big
    // macro fits only after compaction.
    auto fragmented = [=](const Tool& tool) {
        // Stores use run, not prepare, because the first failing store is the expected sign that
        // memory is full. stored counts the slots filled from 16 on.
        fresh()(tool);
        int stored = 0;
        for (int slot = 16; slot < 80; ++slot) {
            if (tool.run({state, "macro", "store", std::to_string(slot), filler}).exitCode != 0) {
                break;
            }
            ++stored;
        }
        // Deletes slots 16, 18, 20 and so on. With 10 stored, that is 16 to 24, which leaves 17 to
        // 25 spread over memory.
        for (int slot = 16; slot < 16 + stored; slot += 2) {
            tool.prepare({state, "macro", "delete", std::to_string(slot)});
        }
    };

    std::vector<Case> list = {
        {"show (load, no cache)", "operation", fresh(), {state, "--no-cache", "show"}},
        {"show (load, warm cache)", "operation", freshThen({{state, "show"}}), {state, "show"}},
        {"backup 8 KiB", "operation", fresh(), {state, "backup", bf, "--force"}},
        {"backup 64 KiB",
         "operation",
         [=](const Tool& tool) {
             // The same fresh set-up, but with a 64 KiB memory instead of the default.
             fresh({"--memory-kib", "64"})(tool);
         },
         {state, "backup", bf, "--force"}},
        {"restore",
         "operation",
         freshThen({{state, "backup", bf, "--force"}}),
         {state, "restore", bf, "--yes"}},
        {"macro store, 200 steps", "operation", fresh(), {state, "macro", "store", "3", big}},
        {"macro store, 200 steps, compacting",
         "operation",
         fragmented,
         {state, "macro", "store", "3", big}},
        {"macro fetch, 200 steps",
         "operation",
         freshThen({{state, "macro", "store", "3", big}}),
         {state, "macro", "fetch", "3", fetched, "--force"}},
        {"reset", "operation", fresh(), {state, "reset", "--yes"}},
        {"firmware upgrade",
         "operation",
         [=](const Tool& tool) {
             // Unlike fresh(), this set-up is only an init with --firmware 24, and it runs no
             // probe read.
             tool.prepare({"virtual", "init", statePath.string(), "--force", "--firmware", "24"});
         },
         {state, "firmware", "upgrade", "--yes"}},
    };
    // Each verb becomes its own case. It is timed after a fresh mouse and a show that fills the
    // cache.
    const std::vector<Args> verbs = {
        {"profile", "select", "2"},
        {"profile", "disable", "3"},
        {"profile", "enable", "3"},
        {"dpi", "set", "1", "1600", "800"},
        {"dpi", "select", "2"},
        {"dpi", "toggle", "3"},
        {"rate", "250"},
        {"lift", "3"},
        {"angle-snap", "on"},
        {"calibration", "get"},
        {"calibration", "set", "9000"},
        {"button", "0", "side1", "key", "ctrl+a"},
    };
    for (const Args& verb : verbs) {
        std::string name;
        // Joins the words with spaces: {"dpi", "select", "2"} gives the name "dpi select 2".
        for (const auto& word : verb) name += (name.empty() ? "" : " ") + word;
        Args measured{state};
        measured.insert(measured.end(), verb.begin(), verb.end());
        // The verbs run as a user runs them again and again: with the defaults cache filled.
        list.push_back({name, "verb", freshThen({{state, "show"}}), measured});
    }
    return list;
}

// Runs the case up to o.iterations times and condenses the runs into one Result. Each run follows
// its own set-up, so every run starts from the same state.
Result measureCase(const Tool& tool, const Case& c, const Options& o) {
    std::vector<double> command, operation;
    Result result{c.name, c.group};
    for (int i = 0; i < o.iterations; ++i) {
        c.setUp(tool);
        const Run run = tool.measure(c.measured);
        if (run.exitCode != 0) {
            // Only the last 2000 characters of standard error go into the message.
            throw std::runtime_error(
                "'" + c.name + "' failed with status " + std::to_string(run.exitCode) + ":\n" +
                run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0));
        }
        const TraceFloor floor = readTrace(run.err);
        result.exchanges = floor.requests;
        result.reports = floor.reports;
        // The floor in milliseconds is reports times the transfer time plus the mandated pauses:
        // 477 reports at 1 ms with 120 ms of pauses give 597 ms.
        result.floorMs = floor.floorMs(static_cast<double>(o.transferUs) / 1000.0);
        result.maxRssKib = std::max(result.maxRssKib, run.maxRssKib);
        command.push_back(run.wallMs);
        // A trace without its summary line counts as an operation time of 0.
        operation.push_back(floor.spanMs.value_or(0));
        ++result.runs;
        // A run longer than kRunOnceAboveMs ends the loop, so runs can end below o.iterations;
        // main marks such rows "(1 run)".
        if (run.wallMs > kRunOnceAboveMs) break;
    }
    result.commandMs = median(command);
    result.operationMs = median(operation);
    return result;
}

std::string fixed(double value, int decimals) {
    char text[32];
    // %.*f takes the number of decimals from the argument list: fixed(1.25, 1) gives "1.2" or
    // "1.3" by the usual rounding of the C library.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ratio(double measured, double floor) {
    // A zero floor, as in a trace with no reports, prints "-" instead of dividing by zero.
    return floor > 0 ? fixed(measured / floor, 2) : "-";
}

std::string megabytes(long kib) {
    // Converts KiB to MB with one decimal: 40960 gives "40.0".
    return fixed(static_cast<double>(kib) / 1024.0, 1);
}

// The tray application's figures as a table, with the goals beside them; their JSON.
nlohmann::ordered_json printTray(const TrayFigures& t, const Options& o) {
    // When the figures could not be taken, only the reason is printed and written to JSON.
    if (!t.notMeasured.empty()) {
        std::cout << "\nTray application: not measured: " << t.notMeasured << ".\n";
        return {{"not_measured", t.notMeasured}};
    }
    std::cout << "\nTray application (tq58n on the virtual mouse under Xvfb, "
              << fixed(o.transferUs / 1000.0, 3) << " ms per feature report):\n\n"
              << "| Figure | Value | Goal |\n|---|---:|---:|\n"
              << "| first paint after process start (ms) | " << fixed(t.firstPaintMs, 0)
              << " | at most 300 |\n"
              << "| idle in the tray: CPU (% of one core, " << fixed(t.idleSeconds, 0) << " s) | "
              << fixed(t.idleCpuPercent, 3) << " | below 0.1 |\n"
              << "| idle in the tray: wake-ups per minute | " << fixed(t.idleWakeupsPerMinute, 1)
              << " | at most 5 |\n"
              << "| resident after start (MB: total, anonymous, peak) | "
              << megabytes(t.rssStartKib) << ", " << megabytes(t.anonStartKib) << ", "
              << megabytes(t.hwmStartKib) << " | at most 40 |\n"
              << "| resident half-way through " << t.presses << " status reports and "
              << t.pageSwitches << " page switches (MB: total, anonymous) | "
              << megabytes(t.rssHalfKib) << ", " << megabytes(t.anonHalfKib) << " | |\n"
              << "| resident after them (MB: total, anonymous, peak) | " << megabytes(t.rssEndKib)
              << ", " << megabytes(t.anonEndKib) << ", " << megabytes(t.hwmEndKib)
              << " | at most 40, no growth |\n";
    if (!t.note.empty()) std::cout << "Note: " << t.note << ".\n";
    nlohmann::ordered_json tray = {
        {"first_paint_ms", t.firstPaintMs},     {"idle_seconds", t.idleSeconds},
        {"idle_cpu_percent", t.idleCpuPercent}, {"idle_wakeups_per_minute", t.idleWakeupsPerMinute},
        {"rss_start_kib", t.rssStartKib},       {"anon_start_kib", t.anonStartKib},
        {"hwm_start_kib", t.hwmStartKib},       {"status_reports", t.presses},
        {"page_switches", t.pageSwitches},      {"rss_half_kib", t.rssHalfKib},
        {"anon_half_kib", t.anonHalfKib},       {"rss_end_kib", t.rssEndKib},
        {"anon_end_kib", t.anonEndKib},         {"hwm_end_kib", t.hwmEndKib}};
    // Added only when the first-paint report also held since_start_ms.
    if (t.firstPaintSinceStartMs) tray["first_paint_program_ms"] = *t.firstPaintSinceStartMs;
    if (!t.note.empty()) tray["note"] = t.note;
    return tray;
}

// The tray's figures; what kept them from being measured never fails the benchmarks.
TrayFigures trayFigures(const Options& o) {
    TrayFigures unmeasured;
    // Without a tray path, as after --no-tray or in a build without TQ58N_TRAY_PATH, no attempt is
    // made.
    if (o.tray.empty()) {
        unmeasured.notMeasured = "tq58n was not built (TQ58N_BUILD_GUI=OFF)";
        return unmeasured;
    }
    try {
        return measureTray({.tray = o.tray,
                            .tool = o.tool,
                            .work = o.work,
                            .transferUs = o.transferUs,
                            .idleSeconds = o.trayIdleSeconds,
                            .rounds = o.trayRounds});
    } catch (const std::exception& error) {
        // Any exception from the measurement becomes the reason shown in place of the figures, so
        // the operation results are still printed.
        unmeasured.notMeasured = error.what();
        return unmeasured;
    }
}

int usage() {
    std::cerr << "usage: tq58n_bench [--tool TQ58NCTL] [--work DIR] [--iterations N] "
                 "[--transfer-us US] [--busy-us US] [--json FILE] [--case PART]... "
                 "[--tray TQ58N|--no-tray] [--tray-idle-s S] [--tray-rounds N]\n";
    // Exit status 2 marks a malformed command line.
    return 2;
}

}  // namespace
}  // namespace tq58n::bench

int main(int argc, char** argv) {
    using namespace tq58n::bench;
    Options o;
    // TQ58N_TOOL_PATH must be defined at build time. TQ58N_TRAY_PATH is optional, and without it
    // tray stays empty.
    o.tool = TQ58N_TOOL_PATH;
#ifdef TQ58N_TRAY_PATH
    o.tray = TQ58N_TRAY_PATH;
#endif
    // The process id keeps benchmarks running at the same time from sharing a work folder.
    o.work = fs::temp_directory_path() / ("tq58n-bench-" + std::to_string(getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --no-tray is the only flag without a value; every other flag consumes the next argument.
        if (arg == "--no-tray") {
            o.tray.clear();
            continue;
        }
        // A flag in last position has no value, so the command line is rejected.
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--tool")
            o.tool = value;
        else if (arg == "--work")
            o.work = value;
        else if (arg == "--iterations")
            o.iterations = std::max(1, std::stoi(value));
        else if (arg == "--transfer-us")
            o.transferUs = std::stol(value);
        else if (arg == "--busy-us")
            o.busyUs = std::stol(value);
        else if (arg == "--json")
            o.json = value;
        else if (arg == "--case")
            o.only.push_back(value);
        else if (arg == "--tray")
            o.tray = value;
        else if (arg == "--tray-idle-s")
            o.trayIdleSeconds = std::stod(value);
        else if (arg == "--tray-rounds")
            o.trayRounds = std::stoi(value);
        else
            return usage();
    }
    fs::create_directories(o.work);
    const Tool tool(o);
    std::vector<Result> results;
    std::optional<TrayFigures> tray;
    try {
        // The macro files are written before the cases are built, because the cases refer to
        // big.mf and filler.mf.
        writeMacro(o.work / "big.mf", "Bench 200", 200);
        writeMacro(o.work / "filler.mf", "Filler", 120);
        for (const Case& c : cases(o)) {
            // Cases not matched by --case are skipped, along with their set-up.
            if (!picked(o, c.name)) continue;
            std::cerr << "bench: " << c.name << "\n";
            results.push_back(measureCase(tool, c, o));
        }
        // The tray counts as a case named "tray". --case tray runs only it, and a --case that
        // matches no part of "tray" skips it.
        if (picked(o, "tray")) {
            std::cerr << "bench: tray\n";
            tray = trayFigures(o);
        }
    } catch (const std::exception& error) {
        std::cerr << "tq58n_bench: " << error.what() << "\n";
        return 1;
    }

    // The two show cases are found by name, and both must have been picked for the
    // warm-against-cold line. Pointers into results stay valid because the vector is not changed
    // after this point.
    const Result* cold = nullptr;
    const Result* warm = nullptr;
    for (const Result& r : results) {
        if (r.name == "show (load, no cache)") cold = &r;
        if (r.name == "show (load, warm cache)") warm = &r;
    }

    std::cout << "Virtual mouse: " << fixed(o.transferUs / 1000.0, 3)
              << " ms per feature report, busy " << fixed(o.busyUs / 1000.0, 3)
              << " ms after a request; median of " << o.iterations
              << (o.iterations == 1 ? " run" : " runs") << ".\n\n";
    std::cout << "| Operation | Exchanges | Floor (ms) | Operation (ms) | Ratio | Command (ms) | "
                 "Ratio |\n"
                 "|---|---:|---:|---:|---:|---:|---:|\n";
    nlohmann::ordered_json document = {{"transfer_us", o.transferUs},
                                       {"busy_us", o.busyUs},
                                       {"iterations", o.iterations},
                                       {"results", nlohmann::json::array()}};
    for (const Result& r : results) {
        // Rows that stopped early after a long run are marked, since their values come from fewer
        // runs.
        const std::string runs = r.runs < o.iterations ? " (1 run)" : "";
        std::cout << "| " << r.name << runs << " | " << r.exchanges << " | " << fixed(r.floorMs, 1)
                  << " | " << fixed(r.operationMs, 1) << " | " << ratio(r.operationMs, r.floorMs)
                  << " | " << fixed(r.commandMs, 1) << " | " << ratio(r.commandMs, r.floorMs)
                  << " |\n";
        document["results"].push_back(
            {{"name", r.name},
             {"group", r.group},
             {"exchanges", r.exchanges},
             {"reports", r.reports},
             {"floor_ms", r.floorMs},
             {"operation_ms", r.operationMs},
             {"operation_ratio", r.floorMs > 0 ? r.operationMs / r.floorMs : 0},
             {"command_ms", r.commandMs},
             {"command_ratio", r.floorMs > 0 ? r.commandMs / r.floorMs : 0},
             {"max_rss_kib", r.maxRssKib},
             {"runs", r.runs}});
    }
    // Compares the warm-cache load with the floor of the full uncached load, which shows how far
    // the cache brings a show below that floor.
    if (cold && warm) {
        std::cout << "\nLoad with a warm cache against the full sequence's floor: operation "
                  << ratio(warm->operationMs, cold->floorMs) << ", command "
                  << ratio(warm->commandMs, cold->floorMs)
                  << ". Peak resident memory of show: " << cold->maxRssKib << " KiB.\n";
        document["warm_load_against_full_floor"] = {
            {"operation_ratio", cold->floorMs > 0 ? warm->operationMs / cold->floorMs : 0},
            {"command_ratio", cold->floorMs > 0 ? warm->commandMs / cold->floorMs : 0}};
        document["show_max_rss_kib"] = cold->maxRssKib;
    }
    // The tray table is printed after the main table and its summary line.
    if (tray) document["tray"] = printTray(*tray, o);
    // JSON is written only with --json, indented by two spaces.
    if (!o.json.empty()) {
        std::ofstream out(o.json);
        out << document.dump(2) << "\n";
    }
    // Errors while removing the work folder are ignored, so the exit status does not depend on
    // them.
    std::error_code ignored;
    fs::remove_all(o.work, ignored);
    return 0;
}
