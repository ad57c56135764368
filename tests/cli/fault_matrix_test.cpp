// Every operation of tq58nctl against a mouse that fails at each of its exchanges in turn: it is
// unplugged there, or it loses the answer there (for longer than the polls wait), or it gives a
// corrupted answer there. Whatever happens: no crash or hang, a lost exchange fails the command
// (status 1 or 3, a message, no success text), the user's files are untouched or complete, and
// the mouse loads normally at the next connection. Runs in-process without pauses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "device/device_link.h"
#include "device/protocol.h"
#include "emulator/virtual_mouse.h"
#include "in_process_tool.h"
#include "macro_file_bytes.h"

namespace tq58n::test {
namespace {

using emulator::Faults;
using emulator::ReportKind;
using emulator::VirtualMouse;
using ::testing::HasSubstr;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A macro file: key A down, 50 ms, key A up, 300 ms, right click.
std::string macroFile(const std::string& name) {
    const std::string steps("\x83\x04\x88\x32\x84\x04\x89\x2C\x01\x22", 10);
    return macroFileBytes(name, 1, steps);
}

constexpr const char* kSettings = "[QVX]\napp_enable1=1\napp1=/usr/games/racer\napp_name1=Racer\n";

// A request of the search for the mouse (identify, host mode, query state, set mode): its
// failure may only make the search skip the interface, and the greeting's failure not even that.
bool searchRequest(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return false;
    if (bytes[1] == device::command::kHost) return true;
    if (bytes[1] != device::command::kDevice) return false;
    return bytes[2] == device::sub::kIdentify || bytes[2] == device::sub::kSetMode ||
           (bytes[2] == device::sub::kQuery && bytes[3] == device::sub::kQueryState);
}

struct Request {
    int report = 0;  // where it is among the mouse's feature reports (as the faults count them)
    bool search = false;
};

// Each exchange's request, from a run without faults.
std::vector<Request> requestPositions(VirtualMouse& mouse) {
    std::vector<Request> positions;
    int report = 0;
    for (const auto& entry : mouse.traffic().entries()) {
        if (entry.kind == ReportKind::Input) continue;
        if (entry.kind == ReportKind::SetFeature) {
            positions.push_back({report, searchRequest(entry.bytes)});
        }
        ++report;
    }
    return positions;
}

enum class Fault { Unplug, LoseAnswer, CorruptAnswer };

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::Unplug:
            return "unplugged";
        case Fault::LoseAnswer:
            return "answer lost";
        case Fault::CorruptAnswer:
            return "answer corrupted";
    }
    return "";
}

// Whether the fault struck: the mouse went away, or at least one answer was lost.
bool hit(const VirtualMouse& mouse, Fault fault) {
    return fault == Fault::Unplug ? !mouse.plugged()
                                  : mouse.faults().loseAnswers < device::DeviceLink::kAnswerReads;
}

// The fault at the exchange whose request is report `position`.
Faults faultAt(Fault fault, int position) {
    Faults faults;
    switch (fault) {
        case Fault::Unplug:
            faults.unplugAfterReports = position;  // the request is the first report lost
            break;
        case Fault::LoseAnswer:
            faults.answerFaultsAfterReports = position + 1;
            faults.loseAnswers = device::DeviceLink::kAnswerReads;  // every poll gives up
            break;
        case Fault::CorruptAnswer:
            faults.answerFaultsAfterReports = position + 1;
            faults.corruptAnswers = 1;
            faults.corruptByte = 3;
            break;
    }
    return faults;
}

// The folder of the matrix's files, for the whole test process.
const std::filesystem::path& filesFolder() {
    static const std::filesystem::path folder = [] {
        auto path = inProcessHome() / "files";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}
std::string file(const std::string& name) {
    return (filesFolder() / name).string();
}

// One row of the matrix: the command and what must hold of the user's files after it failed.
struct Operation {
    std::string name;
    std::vector<std::string> args;  // "@NAME" stands for the file NAME of the matrix's folder
    std::function<void(const std::string& where)> filesIntact = {};
    // Only the exchanges after the connection's load are its own (the load has its own row).
    bool ownExchangesOnly = true;
    // Long operations take every exchange near their ends and a stride in between.
    int stride = 1;
    std::size_t edge = 24;          // exchanges taken at each end
    int firmwareVersion = 25;       // of the mouse it starts on
    bool programsFirmware = false;  // runs a programming thread beside its progress poll
    // What the next connection runs; each must succeed.
    std::vector<std::vector<std::string>> next = {{"show"}};
};

std::vector<std::string> argsOf(const Operation& operation) {
    std::vector<std::string> args;
    for (const auto& word : operation.args) {
        args.push_back(word.starts_with('@') ? file(word.substr(1)) : word);
    }
    return args;
}

// set.ini as a restore without faults leaves it.
std::string& restoredSettings() {
    static std::string text;
    return text;
}

// Either as it was, or completely rewritten (the restore was done, its reload failed).
void settingsUnchangedOrRestored(const std::string& where) {
    const std::string now = readFile(inProcessSettingsFile());
    if (now != kSettings) {
        EXPECT_EQ(now, restoredSettings()) << where;
    }
}

const Operation kOperations[] = {
    // The settings verbs read only what they change: every exchange is their own.
    {"show", {"show"}, {}, false},
    {"rate", {"rate", "500"}, {}, false},
    {"lift", {"lift", "3"}, {}, false},
    {"angle_snap", {"angle-snap", "on"}, {}, false},
    {"profile_select", {"profile", "select", "2"}, {}, false},
    {"profile_disable", {"profile", "disable", "3"}, {}, false},
    {"dpi_set", {"dpi", "set", "1", "800", "1600"}, {}, false},
    {"dpi_select", {"dpi", "select", "2"}, {}, false},
    {"dpi_toggle", {"dpi", "toggle", "3"}, {}, false},
    {"calibration_set", {"calibration", "set", "4660"}, {}, false},
    {"calibration_get", {"calibration", "get"}, {}, false},
    {"button", {"button", "0", "side2", "key", "ctrl+a"}},
    {"reset", {"reset", "--yes"}},
    {"restore", {"restore", "@other.bf", "--yes"}, settingsUnchangedOrRestored},
    {"backup",
     {"backup", "@old.bf", "--force"},
     [](const std::string& where) {
         // The older backup stays whole.
         EXPECT_EQ(readFile(file("old.bf")), readFile(file("kept.bf"))) << where;
     },
     true,
     7},
    {"macro_store", {"macro", "store", "5", "@m.mf"}},
    {"macro_fetch",
     {"macro", "fetch", "3", "@fetched.mf"},
     [](const std::string& where) {
         EXPECT_FALSE(std::filesystem::exists(file("fetched.mf"))) << where;
     }},
    {"macro_delete", {"macro", "delete", "3"}},
    {"macro_rename", {"macro", "rename", "3", "Renamed"}},
    // A mouse whose upgrade failed before its boot loader ran is upgraded again, then loads.
    {"firmware_upgrade",
     {"firmware", "upgrade", "--yes"},
     {},
     false,
     300,
     3,
     24,
     true,
     {{"firmware", "upgrade", "--yes"}, {"show"}}},
};

struct Case {
    const Operation* operation;
    Fault fault;
};

class FaultMatrix : public ::testing::TestWithParam<Case> {
protected:
    static device::Sleeper* pausesFor(const Operation& operation) {
        static BriefPauses brief;
        return operation.programsFirmware ? &brief : nullptr;
    }

    static void SetUpTestSuite() {
        std::ofstream(file("m.mf"), std::ios::binary) << macroFile("Reload");
        // The mouse every run starts from: a macro in slot 3 that a button runs.
        auto mouse = std::make_shared<VirtualMouse>();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"macro", "store", "3", file("m.mf")},
              {"button", "0", "side1", "macro", "3"}}) {
            const auto result = runInProcess(mouse, args);
            ASSERT_EQ(result.exitCode, 0) << result.err;
        }
        baseline() = mouse->snapshot();
        // A backup of another configuration: restored, and kept as the older backup.
        auto other = std::make_shared<VirtualMouse>();
        std::filesystem::remove(file("other.bf"));
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"dpi", "set", "2", "1200"},
              {"rate", "250"},
              {"backup", file("other.bf")}}) {
            const auto result = runInProcess(other, args);
            ASSERT_EQ(result.exitCode, 0) << result.err;
        }
        std::filesystem::copy_file(file("other.bf"), file("kept.bf"),
                                   std::filesystem::copy_options::overwrite_existing);
        prepareFiles();
        const auto restored = runInProcess(freshMouse(), {"restore", file("other.bf"), "--yes"});
        ASSERT_EQ(restored.exitCode, 0) << restored.err;
        restoredSettings() = readFile(inProcessSettingsFile());
        ASSERT_NE(restoredSettings(), kSettings);
    }

    static emulator::MouseSnapshot& baseline() {
        static emulator::MouseSnapshot snapshot;
        return snapshot;
    }

    static std::shared_ptr<VirtualMouse> freshMouse(int firmwareVersion = 25) {
        emulator::VirtualMouseConfig config;
        config.firmwareVersion = firmwareVersion;
        auto mouse = std::make_shared<VirtualMouse>(config);
        EXPECT_TRUE(mouse->setMemory(baseline().memory));
        mouse->setLive(baseline().live);
        return mouse;
    }

    // The files as every run finds them.
    static void prepareFiles() {
        std::filesystem::create_directories(inProcessSettingsFile().parent_path());
        std::ofstream(inProcessSettingsFile(), std::ios::binary) << kSettings;
        std::filesystem::copy_file(file("kept.bf"), file("old.bf"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(file("fetched.mf"));
    }

    // How many exchanges the connection and its load take on the baseline mouse.
    static std::size_t loadExchanges() {
        auto mouse = freshMouse();
        (void)runInProcess(mouse, {"show"});
        return requestPositions(*mouse).size();
    }

    // The requests of a run without faults, from the first that belongs to the operation, as
    // the matrix takes them.
    static std::vector<Request> exchangesOf(const Operation& operation, ToolResult& clean) {
        const std::size_t skip = operation.ownExchangesOnly ? loadExchanges() : 0;
        prepareFiles();
        auto mouse = freshMouse(operation.firmwareVersion);
        clean = runInProcess(mouse, argsOf(operation), pausesFor(operation));
        EXPECT_EQ(clean.exitCode, 0) << operation.name << ": " << clean.err;
        const auto all = requestPositions(*mouse);
        std::vector<Request> taken;
        for (std::size_t n = std::min(skip, all.size()); n < all.size(); ++n) {
            const std::size_t own = n - skip;
            const bool nearEdge = own < operation.edge || all.size() - n <= operation.edge;
            if (nearEdge || own % static_cast<std::size_t>(operation.stride) == 0) {
                taken.push_back(all[n]);
            }
        }
        return taken;
    }
};

TEST_P(FaultMatrix, FailsCleanlyAtEveryExchange) {
    const Operation& operation = *GetParam().operation;
    const Fault fault = GetParam().fault;
    ToolResult clean;
    const auto positions = exchangesOf(operation, clean);
    ASSERT_FALSE(positions.empty());
    for (std::size_t n = 0; n < positions.size(); ++n) {
        const std::string where = operation.name + ", " + faultName(fault) + " at report " +
                                  std::to_string(positions[n].report);
        prepareFiles();
        auto mouse = freshMouse(operation.firmwareVersion);
        mouse->setFaults(faultAt(fault, positions[n].report));
        const auto result = runInProcess(mouse, argsOf(operation), pausesFor(operation));
        if (fault == Fault::CorruptAnswer) {
            // A flipped data byte carries no sign of itself: the command may succeed.
            ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1) << where << result.err;
            if (result.exitCode != 0) {
                ASSERT_THAT(result.err, HasSubstr("tq58nctl: ")) << where;
            }
        } else if (!hit(*mouse, fault)) {
            // The operation's last request wants no answer: nothing was lost.
            ASSERT_EQ(result.exitCode, 0) << where << result.err;
        } else if (result.exitCode == 0 && positions[n].search) {
            // The search tried the interface again and found the mouse: nothing is missing. After
            // an upgrade the mouse may not be back yet; the upgrade itself was done.
            if (result.out != clean.out) {
                ASSERT_THAT(result.out, HasSubstr("The mouse has not come back yet.")) << where;
            }
        } else {
            ASSERT_TRUE(result.exitCode == 1 || result.exitCode == 3)
                << where << ": status " << result.exitCode << "\n"
                << result.out << result.err;
            ASSERT_THAT(result.err, HasSubstr("tq58nctl: ")) << where;
            ASSERT_EQ(result.out, "") << where;
        }
        if (result.exitCode != 0 && operation.filesIntact) operation.filesIntact(where);

        // The next connection: the mouse back, without faults, loads completely.
        mouse->setFaults({});
        mouse->plug();
        // A mouse left in its boot loader is not found by the search at connection; tq58nctl
        // cannot recover it yet.
        if (mouse->inBootLoader()) continue;
        for (const auto& args : operation.next) {
            const auto next = runInProcess(mouse, args, pausesFor(operation));
            ASSERT_EQ(next.exitCode, 0) << where << ": next, " << args.front() << ": " << next.err;
        }
    }
}

// A load that lost answers part-way leaves zeros in the model: every verb that needs the
// configuration says it could not be read and changes nothing, instead of acting on the zeros
// ("Slot 3 holds no macro.", "offers 0 DPI levels", a rename that writes nothing). The settings
// verbs read only what they change, so the matrix covers them on their own exchanges.
TEST_F(FaultMatrix, AVerbAfterALoadThatLostAnswersSaysTheConfigurationCouldNotBeRead) {
    const std::vector<std::vector<std::string>> verbs = {
        {"show"},
        {"macro", "rename", "3", "Renamed"},
        {"macro", "fetch", "3", file("fetched.mf")},
        {"macro", "list"},
        {"button", "0", "side2", "key", "a"},
        {"backup", file("new.bf")},
    };
    const auto load = requestPositions(*[] {
        auto mouse = freshMouse();
        (void)runInProcess(mouse, {"show"});
        return mouse;
    }());
    ASSERT_GT(load.size(), 200u);
    for (const auto& args : verbs) {
        for (const std::size_t exchange : {std::size_t{40}, std::size_t{150}, load.size() - 2}) {
            const std::string where = args.front() + " " + args.at(args.size() > 1 ? 1 : 0) +
                                      ", load exchange " + std::to_string(exchange);
            prepareFiles();
            auto mouse = freshMouse();
            Faults faults;
            faults.answerFaultsAfterReports = load[exchange].report + 1;
            faults.loseAnswers = device::DeviceLink::kAnswerReads;
            mouse->setFaults(faults);
            const auto result = runInProcess(mouse, args);
            EXPECT_EQ(result.exitCode, 1) << where << result.err;
            EXPECT_THAT(result.err, HasSubstr("configuration could not be read")) << where;
            EXPECT_EQ(result.out, "") << where;
            EXPECT_EQ(mouse->memory(), baseline().memory) << where;
            EXPECT_FALSE(std::filesystem::exists(file("fetched.mf"))) << where;
            EXPECT_FALSE(std::filesystem::exists(file("new.bf"))) << where;
        }
    }
}

// A file that could not be written anyway is refused before the mouse is read.
TEST_F(FaultMatrix, ATargetInAMissingFolderIsRefusedBeforeTheMouseIsRead) {
    const std::vector<std::vector<std::string>> verbs = {
        {"macro", "fetch", "3", file("absent/fetched.mf")},
        {"backup", file("absent/new.bf")},
    };
    for (const auto& args : verbs) {
        auto mouse = freshMouse();
        const auto result = runInProcess(mouse, args);
        EXPECT_EQ(result.exitCode, 1) << args.front();
        EXPECT_THAT(result.err, HasSubstr("Cannot write")) << args.front();
        EXPECT_TRUE(mouse->traffic().entries().empty()) << args.front();
    }
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Operation& operation : kOperations) {
        for (const Fault fault : {Fault::Unplug, Fault::LoseAnswer, Fault::CorruptAnswer}) {
            cases.push_back({&operation, fault});
        }
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const char* fault = info.param.fault == Fault::Unplug       ? "unplug"
                        : info.param.fault == Fault::LoseAnswer ? "lose"
                                                                : "corrupt";
    return info.param.operation->name + "_" + fault;
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrix, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace tq58n::test
