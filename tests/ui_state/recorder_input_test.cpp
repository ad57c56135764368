// Global input as the recorder takes it: a recording fed from an input source becomes steps.

#include "ui/state/recorder_input.h"

#include <gtest/gtest.h>

#include "ui/state/macro_editor.h"

namespace tq58n::ui {
namespace {

constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kA = 0x1E;

// The editor's side of the recorder: steps into the open macro.
class EditorHost : public macro::RecorderHost {
public:
    // Recorded steps go into a real MacroEditorState, so the tests compare the editor's macro
    // rather than a log of calls.
    void appendStep(const macro::MacroItem& step) override { editor.append(step); }
    void insertStep(const macro::MacroItem& step) override { editor.insert(step, 1); }
    // The message, last hot key and stop count are only stored, for the tests to inspect.
    void showLastingMessage(const std::string& text) override { message = text; }
    void clearLastingMessage() override { message.clear(); }
    void hotKeyChanged(std::uint16_t makeCode) override { hotKey = makeCode; }
    void recorderStopped() override { ++stops; }

    MacroEditorState editor;
    std::string message;
    std::uint16_t hotKey = 0;
    int stops = 0;
};

// Builds a key event with make code and scan code both set to the given byte.
platform::GlobalInput key(std::uint8_t makeCode, bool pressed) {
    platform::KeyInput input;
    input.makeCode = makeCode;
    input.scanCode = makeCode;
    input.pressed = pressed;
    return input;
}

// pressed and released are platform button bit masks. The result stays a MouseInput so
// recorderMouse can be tested on it directly.
platform::MouseInput mouseReport(std::uint8_t pressed, std::uint8_t released, int wheel = 0,
                                 int dx = 0) {
    platform::MouseInput input;
    input.pressed = pressed;
    input.released = released;
    input.wheelDelta = wheel;
    input.dx = dx;
    return input;
}

platform::GlobalInput mouse(std::uint8_t pressed, std::uint8_t released, int wheel = 0) {
    return mouseReport(pressed, released, wheel);
}

// Copies only the first s.length bytes of each step's code, so unused bytes in the code buffer
// never affect the comparison.
std::vector<std::vector<std::uint8_t>> stepBytes(const MacroEditorState& editor) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& s : editor.macro().steps) {
        out.emplace_back(s.code.begin(), s.code.begin() + s.length);
    }
    return out;
}

TEST(RecorderInput, ARecordingFromTheInputSourceBecomesSteps) {
    EditorHost host;
    texts::TextTables texts;
    macro::MacroRecorder recorder(host, texts);
    // The recorder is armed here but records only after the hot key's release, as the inputs show.
    recorder.start();
    const struct {
        platform::GlobalInput input;
        std::uint64_t at;
    } inputs[] = {
        {key(kF10, true), 100},   // the hot key's press is not recorded
        {key(kF10, false), 150},  // its release starts the recording
        {key(kA, true), 1000},
        {key(kA, true), 1030},  // a repeat of the held key
        {key(kA, false), 1300},
        {mouse(platform::kRightButton, 0), 1310},
        {mouse(0, platform::kRightButton), 1320},
        {mouse(0, 0, -240), 1330},  // two notches towards the user
        {mouse(0, 0), 1400},        // plain movement records nothing
        {key(kF10, true), 1500},    // stops
        {key(kA, true), 1600},      // after the stop: nothing
    };
    // No cursor is passed, and the last argument is each input's time. Delays are gaps between
    // recorded events: 1300 - 1000 = 300 for the held A and 10 for each later pair. The repeat at
    // 1030 neither adds a step nor splits that delay.
    for (const auto& i : inputs) feedRecorder(recorder, i.input, std::nullopt, i.at);

    const std::vector<std::vector<std::uint8_t>> expected{
        {0x83, 0x04}, {0x89, 0x2C, 0x01},  // A down, 300 ms
        {0x84, 0x04}, {0x88, 10},
        {0x22},                // A up, 10 ms, right down
        {0x88, 10},   {0x42},  // 10 ms, right up
        {0x88, 10},   {0x7E},  // 10 ms, wheel -2
    };
    // Nothing follows the wheel step: the movement and the stopping hot key add no delay, and the
    // press at 1600 comes after the stop.
    EXPECT_EQ(stepBytes(host.editor), expected);
    EXPECT_EQ(recorder.state(), macro::RecorderState::Idle);
    EXPECT_EQ(host.stops, 1);
}

TEST(RecorderInput, MouseInputTranslatesToButtonFlags) {
    const struct {
        platform::MouseInput input;
        std::uint16_t flags;
    } cases[] = {
        {mouseReport(platform::kLeftButton, 0), macro::mouse_flag::kLeftDown},
        {mouseReport(0, platform::kRightButton), macro::mouse_flag::kRightUp},
        {mouseReport(platform::kFourthButton | platform::kFifthButton, 0),
         macro::mouse_flag::kFourthDown | macro::mouse_flag::kFifthDown},
        {mouseReport(0, 0, 120), macro::mouse_flag::kWheel},
        {mouseReport(0, 0, 0, 5), 0},
    };
    // Each button bit maps to its down or up flag, several bits combine, a wheel delta sets
    // kWheel, and pure movement gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(recorderMouse(c.input, std::nullopt).buttonFlags, c.flags);
    }
    // A given desktop point comes back as the cursor position with the same coordinates.
    const auto at = recorderMouse({}, platform::DesktopPoint{12, 34}).cursor;
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x, 12);
    EXPECT_EQ(at->y, 34);
}

// Capture takes one instruction. The right press becomes a down and an up step inserted at cursor
// 1, between the two key steps, and the cursor ends after them at 3. The later left press adds
// nothing.
TEST(RecorderInput, CaptureInsertsOneInstructionAtTheCursor) {
    EditorHost host;
    EditorMacro open;
    open.steps = {macro::keyStep(true, 4), macro::keyStep(false, 4)};
    host.editor.open(open);
    host.editor.setCursor(1);
    texts::TextTables texts;
    macro::MacroRecorder recorder(host, texts);
    recorder.startCapture();
    feedRecorder(recorder, mouse(platform::kRightButton, 0), std::nullopt, 10);
    feedRecorder(recorder, mouse(platform::kLeftButton, 0), std::nullopt, 20);  // Idle again
    const std::vector<std::vector<std::uint8_t>> expected{
        {0x83, 0x04}, {0x22}, {0x42}, {0x84, 0x04}};
    EXPECT_EQ(stepBytes(host.editor), expected);
    EXPECT_EQ(host.editor.cursor(), 3);
}

}  // namespace
}  // namespace tq58n::ui
