// Writes the seed corpora of the fuzz targets with the program's own writers, so that every
// fuzzer starts from files the program itself makes: tq58n_fuzz_seeds CORPUS_FOLDER.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/settings.h"
#include "config/backup_file.h"
#include "emulator/state_file.h"
#include "firmware/stand_in_image.h"
#include "macro/macro_file.h"

using namespace tq58n;
namespace fs = std::filesystem;

namespace {

// The parent folders are created first, so a seed can land in a corpus folder that does not yet
// exist. A file that fails to open is silently not written.
void write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The nine steps cover key press and release, waits, button press and release, the wheel, a
// relative move and an absolute move. The second file has no name and no steps.
void macroSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const macro::MacroSteps steps = {
        macro::keyStep(true, 0x04), macro::waitStep(50),         macro::keyStep(false, 0x04),
        macro::waitStep(300),       macro::buttonsStep(true, 2), macro::buttonsStep(false, 2),
        macro::wheelStep(-2),       macro::moveStep(-5, 7),      macro::moveToSignedStep(100, 200),
    };
    (void)macro::writeMacroFile(folder / "steps.mf", "Reload", macro::kMacroLoop, steps,
                                1765594800);
    (void)macro::writeMacroFile(folder / "empty.mf", "", macro::kMacroOnce, {}, 0);
}

// A factory memory with one enabled application in slot 1, and a 32-byte memory with an empty
// application table.
void backupSeeds(const fs::path& folder) {
    std::vector<std::uint8_t> memory = emulator::factoryMemory(8);
    config::ApplicationTable applications;
    applications[1] = {"Game", "/usr/games/game", true};
    write(folder / "mouse.bf", config::serializeBackup(memory, applications));
    write(folder / "small.bf", config::serializeBackup(std::vector<std::uint8_t>(32, 0x12), {}));
}

// A save error is printed, but the program still exits with 0.
void stateSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    emulator::VirtualMouse mouse;
    const auto error = emulator::saveVirtualMouse(mouse, (folder / "factory-state.json").string());
    if (!error.empty()) std::cerr << error << "\n";
}

void settingsSeeds(const fs::path& folder) {
    app::Settings settings;
    settings.hotkey = 87;
    settings.applications[2] = {"Editor", "/usr/bin/editor", true};
    // The document starts with a language key and a comment line, so the seed holds other lines
    // beside what storeSettings writes.
    ini::IniDocument document = ini::IniDocument::parse("[QVX]\nlanguage=1033\n; kept\n");
    app::storeSettings(document, settings);
    const std::string text = document.text();
    write(folder / "set.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Profile byte, DPI state byte, counts byte (profiles low, levels high), the factory buttons
// and the factory memory.
void answerSeeds(const fs::path& folder) {
    // The fuzzer reads byte 2 as counts: 0x45 & 7 gives 5 profiles and 0x45 >> 4 gives 4 DPI
    // levels.
    std::vector<std::uint8_t> seed = {0, (15 << 3) | 1, 0x45};
    // Each factory button adds four bytes, the layout the fuzzer's kHeader expects after the first
    // three bytes.
    for (const auto& button : emulator::defaultFactoryButtons()) {
        seed.insert(seed.end(), {button.type, button.p1, button.p2, button.p3});
    }
    const auto memory = emulator::factoryMemory(8);
    seed.insert(seed.end(), memory.begin(), memory.end());
    write(folder / "factory", seed);
}

// A status report (DPI level 2, profile 3) and a tilt-and-touch report, each after its length.
void inputReportSeeds(const fs::path& folder) {
    std::vector<std::uint8_t> status = {6, 12, 2, 40, 40, 3, 0, 0, 0, 0, 0, 3, 0};
    std::uint8_t sum = 0;
    // The last byte is the XOR of every byte between the first and the last. Here 12 ^ 2 ^ 40 ^ 40
    // ^ 3 ^ 3 = 14.
    for (std::size_t i = 1; i + 1 < status.size(); ++i) sum ^= status[i];
    status.back() = sum;
    const std::vector<std::uint8_t> tilt = {11, 11, 1, 0, 0, 0, 0, 0, 0, 0xFE, 0, 0};
    const std::vector<std::uint8_t> window = {6, 13, 1};
    // Each report is written after its length in one byte, as fuzz_input_reports reads them: 13,
    // then 12, then 3.
    std::vector<std::uint8_t> seed;
    for (const auto& report : {status, tilt, window}) {
        seed.push_back(static_cast<std::uint8_t>(report.size()));
        seed.insert(seed.end(), report.begin(), report.end());
    }
    write(folder / "reports", seed);
}

void firmwareSeeds(const fs::path& folder) {
    write(folder / "stand-in.sn8", firmware::standin::makeImage());
}

}  // namespace

// Any argument count other than one folder exits with 2. Each seed group goes into a subfolder
// named after its fuzz target.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tq58n_fuzz_seeds CORPUS_FOLDER\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    macroSeeds(corpus / "fuzz_macro_file");
    backupSeeds(corpus / "fuzz_backup_file");
    stateSeeds(corpus / "fuzz_state_file");
    firmwareSeeds(corpus / "fuzz_firmware_image");
    settingsSeeds(corpus / "fuzz_settings_ini");
    answerSeeds(corpus / "fuzz_mouse_answers");
    inputReportSeeds(corpus / "fuzz_input_reports");
    return 0;
}
