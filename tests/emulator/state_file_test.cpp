// Saving and loading virtual mouse state files.

#include "emulator/state_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "wire.h"

namespace tq58n::test {
namespace {

namespace fs = std::filesystem;
using emulator::VirtualMouse;
using nlohmann::json;

// Each test gets its own empty folder under the system temporary directory, and every path the
// test uses lies inside it, so TearDown's single remove_all cleans up all saves and hand-written
// files.
class StateFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test processes running at once apart, and the test name keeps
        // the tests of one process apart; for example, process 4242 gets a folder like
        // tq58n-state-4242-SavingReplacesAnExistingFile.
        dir_ = fs::temp_directory_path() /
               ("tq58n-state-" + std::to_string(::getpid()) + "-" + info->name());
        // Clearing first removes anything left by an earlier run that had the same process id and
        // test name, so each test starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name = "m.state") const { return (dir_ / name).string(); }

    // Reads the whole file unchanged, so json::parse sees exactly the text the saver wrote.
    static std::string text(const std::string& file) {
        std::ifstream in(file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    static void write(const std::string& file, const std::string& content) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the next load opens it.
        std::ofstream(file) << content;
    }

    fs::path dir_;
};

// Every config field is set away from its default, memory gets a pattern, and wire requests move
// the live state; the round trip must then reproduce config, memory and live state exactly.
TEST_F(StateFile, RoundTripKeepsIdentityMemoryAndLiveState) {
    emulator::VirtualMouseConfig config;
    config.firmwareVersion = 30;
    config.featureVariant = 2;
    config.memoryKib = 16;
    config.dpiStepCount = 114;
    config.profileCount = 4;
    config.dpiLevelCount = 3;
    config.vendorId = 0x1234;
    config.productId = 0x5678;
    config.queryStateByte6 = 2;
    config.queryStateByte7 = 9;
    // The identity bytes contain a zero in the middle, so the saved form must keep the length and
    // not stop at the first zero.
    config.identityString = {'x', 0, 'Q', 'V', 'X'};
    config.factoryButtons[3] = {24, 1, 2, 3};
    auto mouse = std::make_shared<VirtualMouse>(config);
    // Steps of 97 put a byte at 169 addresses across the 16 KiB; each value is a*7 cut to one
    // byte, e.g. a=97 gives 679, stored as 167.
    for (std::uint32_t a = 0; a < 16 * 1024; a += 97)
        mouse->poke(a, static_cast<std::uint8_t>(a * 7));
    // 0x3FFF is the last byte of 16 KiB (16384 - 1), so the end of memory is covered as well.
    mouse->poke(0x3FFF, 0xFE);
    // These requests are sent only to change the live state away from its start; their answers are
    // not checked.
    ask(*mouse, request(4, 3, {2}));
    ask(*mouse, request(4, 1, {4, 11, 12}));
    ask(*mouse, request(0, 7, {1, 0x2A}));
    ask(*mouse, request(4, 6));
    ask(*mouse, request(8, 1, {0, 0, 0, 0x0C}));
    ask(*mouse, request(1, 1, {1}));
    ask(*mouse, request(0, 1, {3}));

    // An empty string from saveVirtualMouse means success; any other string is the error sentence.
    ASSERT_EQ(emulator::saveVirtualMouse(*mouse, path()), "");
    // A successful save leaves no file named path() + ".tmp" beside the state file.
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    const auto loaded = emulator::loadVirtualMouse(path());

    ASSERT_NE(loaded.mouse, nullptr) << loaded.error;
    EXPECT_EQ(loaded.mouse->config(), mouse->config());
    EXPECT_EQ(loaded.mouse->memory(), mouse->memory());
    EXPECT_EQ(loaded.mouse->live(), mouse->live());
}

TEST_F(StateFile, SavingReplacesAnExistingFile) {
    VirtualMouse mouse;
    // The old content is not a state file at all, so a good load afterwards shows the save
    // replaced it completely rather than appending to it or refusing.
    write(path(), "old");
    mouse.poke(0x400, 0x42);
    ASSERT_EQ(emulator::saveVirtualMouse(mouse, path()), "");
    const auto loaded = emulator::loadVirtualMouse(path());
    ASSERT_NE(loaded.mouse, nullptr) << loaded.error;
    EXPECT_EQ(loaded.mouse->peek(0x400), 0x42);
}

// Each case breaks a good saved document in exactly one way; every refusal must give no mouse and
// one sentence that starts with the quoted path and a fixed phrase, names the problem, ends with a
// period and has no line break.
TEST_F(StateFile, BadFilesAreRefusedWithOneSentence) {
    VirtualMouse mouse;
    ASSERT_EQ(emulator::saveVirtualMouse(mouse, path("good.state")), "");
    const json good = json::parse(text(path("good.state")));

    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string reason;
    };
    // The memory cases differ on purpose: 200 hex digits decode to 100 bytes against the default
    // 8192; 16384 'g' characters have the right length for 8192 bytes but are not hex; "abc" has
    // an odd number of digits; 12 KiB is refused as a size.
    const std::vector<Case> cases = {
        {"wrong format", [](json& j) { j["format"] = "something else"; }, "\"format\""},
        {"memory too short", [](json& j) { j["memory"] = std::string(200, '0'); },
         "memory has 100 bytes, expected 8192"},
        {"memory not hex", [](json& j) { j["memory"] = std::string(16384, 'g'); }, "memory"},
        {"memory odd length", [](json& j) { j["memory"] = "abc"; }, "memory"},
        {"no memory", [](json& j) { j.erase("memory"); }, "memory is missing"},
        {"bad memory size", [](json& j) { j["config"]["memory_kib"] = 12; }, "12 KiB"},
        {"firmware out of range", [](json& j) { j["config"]["firmware_version"] = 256; },
         "config.firmware_version"},
        {"firmware not a number", [](json& j) { j["config"]["firmware_version"] = "25"; },
         "config.firmware_version"},
        {"short factory buttons", [](json& j) { j["config"]["factory_buttons"].erase(0); },
         "config.factory_buttons"},
        {"factory button byte", [](json& j) { j["config"]["factory_buttons"][5][1] = 300; },
         "config.factory_buttons[5]"},
        {"identity not hex", [](json& j) { j["config"]["identity_string"] = 5; },
         "config.identity_string"},
        {"no live profile", [](json& j) { j["live"].erase("profile"); }, "live.profile is missing"},
        {"live_x too long", [](json& j) { j["live"]["live_x"].push_back(1); }, "live.live_x"},
        {"calibrating not boolean", [](json& j) { j["live"]["calibrating"] = 1; },
         "live.calibrating"},
        {"live not an object", [](json& j) { j["live"] = json::array(); }, "live"},
        {"no config", [](json& j) { j.erase("config"); }, "config is missing"},
    };
    for (const Case& c : cases) {
        // Copying the good document each time keeps one fault per case, so the reason found
        // belongs to that case alone.
        json spoiled = good;
        c.spoil(spoiled);
        write(path(), spoiled.dump());
        const auto loaded = emulator::loadVirtualMouse(path());
        EXPECT_EQ(loaded.mouse, nullptr) << c.what;
        const std::string prefix = "'" + path() + "' is not a virtual mouse state file: ";
        // rfind with position 0 finds the prefix only at the start, so a result of 0 means the
        // error begins with it.
        EXPECT_EQ(loaded.error.rfind(prefix, 0), 0u) << c.what << ": " << loaded.error;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.what << ": " << loaded.error;
        EXPECT_EQ(loaded.error.back(), '.') << c.what;
        // A trailing period and no newline together make the error one sentence that a caller can
        // show as it is.
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(StateFile, MemoryOfTheWrongSizeIsNamedExactly) {
    // The lambda, called at once, keeps the default mouse out of the test's scope; it uses
    // EXPECT_EQ because gtest's ASSERT macros only work in functions that return void.
    json document = json::parse([&] {
        VirtualMouse mouse;
        EXPECT_EQ(emulator::saveVirtualMouse(mouse, path()), "");
        return text(path());
    }());
    // 'a' is a valid hex digit, so only the size is wrong: 200 digits are 100 bytes, against the
    // 8192 the default mouse has.
    document["memory"] = std::string(200, 'a');
    write(path(), document.dump());
    EXPECT_EQ(emulator::loadVirtualMouse(path()).error,
              "'" + path() + "' is not a virtual mouse state file: memory has 100 bytes, " +
                  "expected 8192.");
}

// Text that is not JSON and a version one above the supported one are both refused; the version
// error names the version it found.
TEST_F(StateFile, OtherFilesAndVersionsAreRefused) {
    write(path(), "this is not json");
    EXPECT_NE(emulator::loadVirtualMouse(path()).error.find("not a virtual mouse state file"),
              std::string::npos);

    VirtualMouse mouse;
    ASSERT_EQ(emulator::saveVirtualMouse(mouse, path()), "");
    json document = json::parse(text(path()));
    // A fresh save records kStateFileVersion, so raising it by one gives the first version the
    // loader does not know.
    EXPECT_EQ(document["version"], emulator::kStateFileVersion);
    document["version"] = emulator::kStateFileVersion + 1;
    write(path(), document.dump());
    const auto loaded = emulator::loadVirtualMouse(path());
    EXPECT_EQ(loaded.mouse, nullptr);
    EXPECT_NE(loaded.error.find("version " + std::to_string(emulator::kStateFileVersion + 1)),
              std::string::npos)
        << loaded.error;
}

TEST_F(StateFile, MissingFilesAndFoldersGiveASentence) {
    const auto loaded = emulator::loadVirtualMouse(path("absent.state"));
    EXPECT_EQ(loaded.mouse, nullptr);
    // The reason after the path is the system's own text for the missing file.
    EXPECT_EQ(loaded.error,
              "Cannot read '" + path("absent.state") + "': No such file or directory.");

    VirtualMouse mouse;
    // The parent folders do not exist; the save must fail rather than create them, which the next
    // check confirms.
    const std::string error = emulator::saveVirtualMouse(mouse, path("no/such/dir.state"));
    EXPECT_NE(error.find("Cannot write"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path("no")));
}

// The faults section: each documented key arms its fault; a misspelt key or a value out of
// range refuses the file; what is still armed when the mouse is saved stays for the next run.
TEST_F(StateFile, TheFaultsSectionArmsTheVirtualMousesFaults) {
    const VirtualMouse mouse;
    ASSERT_EQ(emulator::saveVirtualMouse(mouse, path("good.state")), "");
    const json good = json::parse(text(path("good.state")));
    EXPECT_FALSE(good.contains("faults"));  // none armed, no section

    // A value for every documented key, each one nonzero or true, so a key read into the wrong
    // field would show up in the checks below.
    const json armed = {{"unplug_after_reports", 120},
                        {"answer_faults_after_reports", 40},
                        {"lose_answers", 3},
                        {"corrupt_answers", 2},
                        {"corrupt_byte", 5},
                        {"busy_stuck", true},
                        {"busy_reads", 4},
                        {"wrong_family_versions", 1},
                        {"reject_passwords", 2},
                        {"stall_after_packets", 10},
                        {"code_option_locked", true}};
    json document = good;
    document["faults"] = armed;
    write(path(), document.dump());
    const auto loaded = emulator::loadVirtualMouse(path());
    ASSERT_NE(loaded.mouse, nullptr) << loaded.error;
    const emulator::Faults faults = loaded.mouse->faults();
    EXPECT_EQ(faults.unplugAfterReports, 120);
    EXPECT_EQ(faults.answerFaultsAfterReports, 40);
    EXPECT_EQ(faults.loseAnswers, 3);
    EXPECT_EQ(faults.corruptAnswers, 2);
    EXPECT_EQ(faults.corruptByte, 5);
    EXPECT_TRUE(faults.busyStuck);
    EXPECT_EQ(faults.busyReads, 4);
    EXPECT_EQ(faults.wrongFamilyVersions, 1);
    EXPECT_EQ(faults.rejectPasswords, 2);
    EXPECT_EQ(faults.stallAfterPackets, 10);
    EXPECT_TRUE(faults.codeOptionLocked);
    // Loading alone uses up none of these faults, so saving the loaded mouse again must write the
    // same faults object back.
    ASSERT_EQ(emulator::saveVirtualMouse(*loaded.mouse, path("again.state")), "");
    EXPECT_EQ(json::parse(text(path("again.state")))["faults"], armed);

    // One problem per entry: an unknown key, a corrupt byte below 2, a negative count, a number
    // where a boolean is needed, and an array instead of an object; the lose_answers text stops at
    // "to" and leaves the upper bound unchecked.
    const struct {
        json faults;
        const char* problem;
    } refused[] = {
        {json{{"unplug_after", 3}}, "faults.unplug_after is not a fault this mouse knows"},
        {json{{"corrupt_byte", 1}}, "faults.corrupt_byte is not a whole number from 2 to 8"},
        {json{{"lose_answers", -1}}, "faults.lose_answers is not a whole number from 0 to"},
        {json{{"busy_stuck", 1}}, "faults.busy_stuck is not true or false"},
        {json::array(), "faults is not an object"},
    };
    for (const auto& bad : refused) {
        // The rest of the document stays good, so the refusal can only come from the faults
        // section.
        document["faults"] = bad.faults;
        write(path(), document.dump());
        const auto result = emulator::loadVirtualMouse(path());
        EXPECT_EQ(result.mouse, nullptr) << bad.problem;
        EXPECT_NE(result.error.find(bad.problem), std::string::npos) << result.error;
    }
}

// Lost answers wait for their report: the reads before it are answered.
TEST_F(StateFile, AnswerFaultsStartAfterTheirReport) {
    VirtualMouse mouse;
    emulator::Faults faults;
    faults.answerFaultsAfterReports = 2;
    faults.loseAnswers = 1;
    mouse.setFaults(faults);
    std::array<std::uint8_t, 9> report{};
    // With a threshold of 2 and one lost answer, reads 1 and 2 are answered, read 3 is the lost
    // one and fails, and read 4 is answered again because the single loss is used up.
    EXPECT_TRUE(mouse.getFeature(report));
    EXPECT_TRUE(mouse.getFeature(report));
    EXPECT_FALSE(mouse.getFeature(report));
    EXPECT_TRUE(mouse.getFeature(report));
}

}  // namespace
}  // namespace tq58n::test
