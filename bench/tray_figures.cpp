#include "tray_figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace tq58n::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

// The main window's title and its page tabs (button, DPI, other), in window coordinates.
constexpr const char* kWindowName = "^KALDOR TQ-58N$";
constexpr int kTabX[] = {100, 264, 428};
constexpr int kTabY = 69;
// The buttons pressed in turn: DPI up, profile, DPI down.
constexpr const char* kPressed[] = {"g1", "g3", "g2"};

std::optional<fs::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Processes started with a fixed environment; their output goes to files in the work folder.
class Processes {
public:
    explicit Processes(std::vector<std::string> environment)
        : environment_(std::move(environment)) {}

    // Starts argv; extraFd, when given, becomes descriptor 3 of the child. -1 on failure.
    pid_t start(const Args& argv, const fs::path& output, int extraFd = -1) const {
        std::vector<std::string> args = argv;
        std::vector<char*> argvPtrs, envPtrs;
        for (auto& a : args) argvPtrs.push_back(a.data());
        argvPtrs.push_back(nullptr);
        std::vector<std::string> env = environment_;
        for (auto& e : env) envPtrs.push_back(e.data());
        envPtrs.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argvPtrs.data(),
                        envPtrs.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Runs argv to its end (killed after timeout); its exit status, -1 when it did not end.
    int run(const Args& argv, const fs::path& output,
            std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        const pid_t pid = start(argv, output);
        if (pid < 0) return -1;
        return waitFor(pid, timeout);
    }

    // Waits for pid to end; kills it (SIGKILL) when it has not ended within timeout.
    static int waitFor(pid_t pid, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (ended < 0) return -1;
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    std::vector<std::string> environment_;
};

// CPU time, context switches and memory of a process. The CPU time is the process's own sum,
// which keeps the time of threads that have ended; the context switches are kept per thread, so
// that a thread that ends (Qt's pooled threads do after 30 idle seconds) does not make the sum
// go back.
struct Usage {
    long long ticks = 0;                        // utime + stime
    std::map<std::string, long long> switches;  // voluntary + nonvoluntary, by thread id
    long rssKib = 0, anonKib = 0, hwmKib = 0;
    Clock::time_point when;
};

long statusField(const fs::path& status, const std::string& key) {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

// utime + stime of a /proc/.../stat file (fields 14 and 15; the name may hold spaces).
long long statTicks(const fs::path& file) {
    std::ifstream in(file);
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stoll(field);
    }
    return ticks;
}

Usage usageOf(pid_t pid) {
    Usage usage;
    usage.when = Clock::now();
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    usage.ticks = statTicks(proc / "stat");
    std::error_code error;
    for (const auto& task : fs::directory_iterator(proc / "task", error)) {
        usage.switches[task.path().filename().string()] =
            statusField(task.path() / "status", "voluntary_ctxt_switches") +
            statusField(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    usage.rssKib = statusField(proc / "status", "VmRSS");
    usage.anonKib = statusField(proc / "status", "RssAnon");
    usage.hwmKib = statusField(proc / "status", "VmHWM");
    return usage;
}

// The context switches from `from` to `to`: of the threads still there, and of those started
// since (the switches of threads that ended in between are not known).
long long switchesBetween(const Usage& from, const Usage& to) {
    long long count = 0;
    for (const auto& [thread, now] : to.switches) {
        const auto before = from.switches.find(thread);
        count += now - (before != from.switches.end() ? before->second : 0);
    }
    return count;
}

bool alive(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// Waits until the process has had at most `quiet` context switches in half a second (its start
// and the configuration load have ended), at most `limit` long.
void waitUntilQuiet(pid_t pid, std::chrono::seconds limit, long long quiet = 10) {
    const auto deadline = Clock::now() + limit;
    Usage last = usageOf(pid);
    while (Clock::now() < deadline && alive(pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Usage now = usageOf(pid);
        if (switchesBetween(last, now) <= quiet) return;
        last = now;
    }
}

// A private X server: Xvfb picks a free display and writes its number on descriptor 3.
class XServer {
public:
    XServer(const fs::path& xvfb, const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
        const Processes plain({});
        pid_ = plain.start(
            {xvfb.string(), "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
            log, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start (see " + log.string() + ")");
        display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            Processes::waitFor(pid_, std::chrono::seconds(5));
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The running tray application; ended with --close, killed if it does not end.
class TrayProcess {
public:
    TrayProcess(const Processes& processes, const Args& argv, const fs::path& log)
        : pid_(processes.start(argv, log)) {}
    ~TrayProcess() {
        if (pid_ > 0 && Processes::waitFor(pid_, std::chrono::seconds(10)) < 0) pid_ = -1;
    }
    TrayProcess(const TrayProcess&) = delete;
    TrayProcess& operator=(const TrayProcess&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

std::optional<long long> reportValue(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value) {
        if (name == key) return static_cast<long long>(value);
    }
    return std::nullopt;
}

long long monotonicNs(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

}  // namespace

TrayFigures measureTray(const TrayOptions& o) {
    TrayFigures figures;
    const auto xvfb = onPath("Xvfb");
    const auto xdotool = onPath("xdotool");
    if (!xvfb || !xdotool) {
        figures.notMeasured = std::string(!xvfb ? "Xvfb" : "xdotool") + " is not installed";
        return figures;
    }
    if (o.tray.empty() || !fs::exists(o.tray)) {
        figures.notMeasured = "tq58n was not built (TQ58N_BUILD_GUI=OFF)";
        return figures;
    }
    const fs::path w = o.work / "tray";
    for (const char* sub : {"home", "cache", "config", "data", "runtime"}) {
        fs::create_directories(w / sub);
    }
    fs::permissions(w / "runtime", fs::perms::owner_all);
    const fs::path log = w / "output.txt";
    const XServer x(*xvfb, w / "xvfb.txt");
    // A session bus address that leads nowhere: the program does without one, and no bus of
    // the user's is touched or started.
    std::vector<std::string> environment = {
        "HOME=" + (w / "home").string(),
        "XDG_CACHE_HOME=" + (w / "cache").string(),
        "XDG_CONFIG_HOME=" + (w / "config").string(),
        "XDG_DATA_HOME=" + (w / "data").string(),
        "XDG_RUNTIME_DIR=" + (w / "runtime").string(),
        "DISPLAY=" + x.display(),
        "QT_QPA_PLATFORM=xcb",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (w / "no-bus").string(),
        "LC_ALL=C",
        "TQ58N_REPORT_FIRST_PAINT=" + (w / "first-paint").string()};
    if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    const Processes processes(environment);
    const std::string state = (w / "m.state").string();
    if (processes.run({o.tool.string(), "virtual", "init", state, "--force"}, log) != 0) {
        figures.notMeasured = "tq58nctl virtual init failed";
        return figures;
    }
    const std::string tray = o.tray.string();
    const auto xdo = [&](const Args& args) {
        Args argv{xdotool->string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return processes.run(argv, w / "xdotool.txt");
    };
    // The main window's id while it is shown; empty when it is not.
    const auto shownWindow = [&]() -> std::string {
        const fs::path out = w / "window.txt";
        fs::remove(out);
        if (processes.run({xdotool->string(), "search", "--onlyvisible", "--name", kWindowName},
                          out) != 0) {
            return {};
        }
        std::ifstream in(out);
        std::string id;
        in >> id;
        return id;
    };
    const auto eventually = [&](auto condition) {
        for (int i = 0; i < 100; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };

    const auto spawned = Clock::now();
    const TrayProcess program(
        processes,
        {tray, "--virtual-mouse=" + state, "--virtual-transfer-us=" + std::to_string(o.transferUs)},
        log);
    const pid_t pid = program.pid();
    const auto closeProgram = [&] { processes.run({tray, "--close"}, log); };
    if (pid < 0) {
        figures.notMeasured = "tq58n did not start";
        return figures;
    }
    const fs::path paintFile = w / "first-paint";
    if (!eventually([&] { return reportValue(paintFile, "monotonic_ns").has_value(); })) {
        closeProgram();
        figures.notMeasured = "tq58n painted no window within 10 s (see " + log.string() + ")";
        return figures;
    }
    figures.firstPaintMs =
        static_cast<double>(*reportValue(paintFile, "monotonic_ns") - monotonicNs(spawned)) / 1e6;
    if (const auto since = reportValue(paintFile, "since_start_ms")) {
        figures.firstPaintSinceStartMs = static_cast<double>(*since);
    }

    // The load ends, then the window goes to the tray (Esc), as a user leaves it all day.
    waitUntilQuiet(pid, std::chrono::seconds(30));
    std::string window = shownWindow();
    if (!window.empty()) {
        if (xdo({"windowactivate", "--sync", window}) != 0) xdo({"windowfocus", "--sync", window});
        xdo({"key", "--window", window, "Escape"});
    }
    if (window.empty() || !eventually([&] { return shownWindow().empty(); })) {
        figures.note = "the window could not be hidden; idle figures with the window shown";
    }
    waitUntilQuiet(pid, std::chrono::seconds(10));
    const Usage start = usageOf(pid);
    figures.rssStartKib = start.rssKib;
    figures.anonStartKib = start.anonKib;
    figures.hwmStartKib = start.hwmKib;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.idleSeconds));
    const Usage idle = usageOf(pid);
    figures.idleSeconds = std::chrono::duration<double>(idle.when - start.when).count();
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    figures.idleCpuPercent = static_cast<double>(idle.ticks - start.ticks) / ticksPerSecond /
                             figures.idleSeconds * 100.0;
    figures.idleWakeupsPerMinute =
        static_cast<double>(switchesBetween(start, idle)) / figures.idleSeconds * 60.0;

    // A long day's use: the window back (a second start), then status reports from the mouse's
    // buttons, each followed by a click on another page tab.
    const std::string hiddenWindow = window;
    processes.run({tray}, log);
    if (!eventually([&] { return !(window = shownWindow()).empty(); }) && !hiddenWindow.empty()) {
        // The second start's request did not show it in time: map the window directly.
        xdo({"windowmap", "--sync", hiddenWindow});
        window = shownWindow();
        figures.note = "the second start did not bring the window back; it was mapped directly";
    }
    for (int round = 0; round < o.rounds && alive(pid); ++round) {
        if (processes.run({o.tool.string(), "virtual", "press", state, kPressed[round % 3]}, log) ==
            0) {
            ++figures.presses;
        }
        if (!window.empty() &&
            xdo({"mousemove", "--window", window, std::to_string(kTabX[(round + 1) % 3]),
                 std::to_string(kTabY), "click", "1"}) == 0) {
            ++figures.pageSwitches;
        }
        if (round + 1 == o.rounds / 2) {
            const Usage half = usageOf(pid);
            figures.rssHalfKib = half.rssKib;
            figures.anonHalfKib = half.anonKib;
        }
    }
    waitUntilQuiet(pid, std::chrono::seconds(10));
    const Usage end = usageOf(pid);
    figures.rssEndKib = end.rssKib;
    figures.anonEndKib = end.anonKib;
    figures.hwmEndKib = end.hwmKib;
    if (figures.rssHalfKib == 0) {
        figures.rssHalfKib = end.rssKib;
        figures.anonHalfKib = end.anonKib;
    }
    if (!alive(pid)) figures.notMeasured = "tq58n ended during the run (see " + log.string() + ")";
    closeProgram();
    return figures;
}

}  // namespace tq58n::bench
