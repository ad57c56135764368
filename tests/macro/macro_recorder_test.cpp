/*
 * Drives MacroRecorder through a fake editor with synthetic key and mouse events and a manual
 * clock. The recorder moves from Idle to Armed on start(). Releasing the hot key then begins
 * Recording, and the next press of the hot key stops it. Recorded steps are appended through the
 * editor, while capture mode inserts exactly one instruction and returns to Idle. The tests cover
 * hot-key edges, auto-repeat, capped waits, scan-code mapping, mouse buttons and wheel, click
 * positions, the cursor-track interval and changing the hot key.
 */
#include "macro/macro_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq58n::macro {
namespace {

constexpr std::uint8_t kF10 = 68;
constexpr std::uint8_t kA = 0x1E;  // make code of A, usage 4
constexpr std::uint8_t kUsageA = 4;

// Records each callback. savedHotKey stays at -1 until hotKeyChanged is called.
class FakeEditor final : public RecorderHost {
public:
    void appendStep(const MacroItem& step) override { appended.push_back(step); }
    void insertStep(const MacroItem& step) override { inserted.push_back(step); }
    void showLastingMessage(const std::string& text) override { message = text; }
    void clearLastingMessage() override { message.clear(); }
    void hotKeyChanged(std::uint16_t code) override { savedHotKey = code; }
    void recorderStopped() override { ++stops; }

    MacroSteps appended, inserted;
    std::string message;
    int savedHotKey = -1;
    int stops = 0;
};

class MacroRecorderTest : public ::testing::Test {
protected:
    // Builds an event in the field order {make code, extended, virtual key, down} and stamps it
    // with the current value of now.
    void key(std::uint8_t make, bool down, bool extended = false, std::uint8_t vk = 0) {
        recorder.onKey({make, extended, vk, down}, now);
    }
    void mouse(std::uint16_t flags, int wheel = 0, std::optional<CursorPoint> at = CursorPoint{}) {
        recorder.onMouse({flags, wheel, at, false}, now);
    }
    // Armed, then the hot key's press and release: recording.
    void startRecording() {
        recorder.start();
        key(kF10, true);
        key(kF10, false);
        ASSERT_EQ(recorder.state(), RecorderState::Recording);
    }

    FakeEditor editor;
    texts::TextTables texts;
    MacroRecorder recorder{editor, texts};
    // The clock only moves when a test adds to it, so every expected wait is the exact sum of
    // those additions.
    std::uint64_t now = 1000;
};

TEST_F(MacroRecorderTest, HotKeyEdgesAreNeverRecorded) {
    recorder.start();
    EXPECT_EQ(editor.message, "Press F10 to start recording.");
    key(kA, true);  // ignored while armed
    // Pressing the hot key while armed does nothing. Only its release starts recording.
    key(kF10, true);
    EXPECT_EQ(recorder.state(), RecorderState::Armed);
    key(kF10, false);
    EXPECT_EQ(recorder.state(), RecorderState::Recording);
    EXPECT_EQ(editor.message, "Press F10 to stop recording.");
    now += 10;
    key(kA, true);
    now += 10;
    key(kA, false);
    now += 10;
    // Pressing the hot key while recording stops at once. The recorded steps end with the A
    // release, with no wait before the stop.
    key(kF10, true);
    EXPECT_EQ(recorder.state(), RecorderState::Idle);
    EXPECT_EQ(editor.message, "");
    EXPECT_EQ(editor.stops, 1);
    key(kF10, false);  // the release after stopping is nobody's business
    EXPECT_EQ(editor.appended,
              (MacroSteps{keyStep(true, kUsageA), waitStep(10), keyStep(false, kUsageA)}));
}

TEST_F(MacroRecorderTest, AutoRepeatAndDelays) {
    startRecording();
    // The 500 ms before the first recorded event produce no wait step.
    now += 500;  // before the first event: no wait
    key(kA, true);
    now += 30;
    key(kA, true);  // auto-repeat
    now += 30;
    key(kA, true);
    now += 240;
    key(kA, false);
    // The down-to-up wait is 30 + 30 + 240 = 300, because the repeated presses are dropped. The
    // 70000 ms gap is capped at 65535 and encoded with kWaitLong.
    now += 70000;
    key(kA, true);
    EXPECT_EQ(editor.appended,
              (MacroSteps{keyStep(true, kUsageA), waitStep(300), keyStep(false, kUsageA),
                          waitStep(65535), keyStep(true, kUsageA)}));
    EXPECT_EQ(editor.appended[1].code[0], code::kWaitLong);

    editor.appended.clear();
    recorder.settings().recordDelays = false;
    // With delays off, the 100 ms gap leaves only the key step.
    now += 100;
    key(kA, false);
    EXPECT_EQ(editor.appended, (MacroSteps{keyStep(false, kUsageA)}));
}

TEST_F(MacroRecorderTest, KeyCodesFollowTheScanCodeTableAndItsExceptions) {
    startRecording();
    recorder.settings().recordDelays = false;
    // With the extended flag, make code 0x1D maps to usage 0xE4. Virtual key 29 makes make code
    // 123 map to usage 139. Virtual key 255 and a make code with no usage produce no step.
    key(0x1D, true, true);        // right Ctrl: E0 1D
    key(0x45, true, false, 19);   // Pause: scan code 197
    key(123, true, false, 29);    // a Japanese key by its virtual key
    key(0x45, true, false, 255);  // Pause's fake prefix key: dropped
    key(0x7F, true);              // no usage: dropped
    const int rightCtrl = 0xE4;
    ASSERT_EQ(editor.appended.size(), 3u);
    EXPECT_EQ(editor.appended[0], keyStep(true, rightCtrl));
    EXPECT_EQ(editor.appended[1].code[0], code::kKeyDown);
    EXPECT_NE(editor.appended[1].code[1], 0);
    EXPECT_EQ(editor.appended[2], keyStep(true, 139));
}

TEST_F(MacroRecorderTest, MouseButtonsWheelAndOrderOfSteps) {
    startRecording();
    namespace f = mouse_flag;
    mouse(0);  // plain movement records nothing
    EXPECT_TRUE(editor.appended.empty());
    // Several flags in one event become one press step with the combined mask 0x02 | 0x08 and one
    // release step for 0x10.
    mouse(f::kRightDown | f::kFourthDown | f::kFifthUp);
    // A notch is 120 units: -240 gives -2, and 60 gives no step. The expectation records 40
    // notches as 15.
    mouse(f::kWheel, -240);  // two notches back
    mouse(f::kWheel, 60);    // part of a notch: nothing
    mouse(f::kWheel, 120 * 40);
    EXPECT_EQ(editor.appended, (MacroSteps{buttonsStep(true, 0x02 | 0x08), buttonsStep(false, 0x10),
                                           wheelStep(-2), wheelStep(15)}));
    EXPECT_EQ(editor.appended[2].code[0], 0x7E);
    // The editor's own record and stop buttons: their left clicks are not recorded.
    editor.appended.clear();
    // The last field marks the event as over the editor's own controls.
    recorder.onMouse({f::kLeftDown, 0, CursorPoint{}, true}, now);
    EXPECT_TRUE(editor.appended.empty());
}

TEST_F(MacroRecorderTest, ClickPositionsRecordWaitMovePressThenRelease) {
    recorder.settings().recordClickPositions = true;
    startRecording();
    namespace f = mouse_flag;
    now += 100;
    key(kA, true);
    now += 50;
    // The wait comes before the move and the press. The first click records an absolute move, and
    // later clicks record moves relative to the last one: (630 − 640, 490 − 480) = (−10, 10).
    mouse(f::kLeftDown, 0, CursorPoint{640, 480});
    now += 80;
    mouse(f::kLeftUp, 0, CursorPoint{640, 480});  // no move of (0, 0)
    now += 20;
    mouse(f::kLeftDown, 0, CursorPoint{630, 490});
    EXPECT_EQ(editor.appended,
              (MacroSteps{keyStep(true, kUsageA), waitStep(50), moveToSignedStep(640, 480),
                          buttonsStep(true, 1), waitStep(80), buttonsStep(false, 1), waitStep(20),
                          moveStep(-10, 10), buttonsStep(true, 1)}));
}

TEST_F(MacroRecorderTest, CursorTrackRecordsAtMostOneMovePerInterval) {
    recorder.settings().recordCursorTrack = true;
    recorder.settings().recordDelays = false;
    startRecording();
    // The interval default here is 200 ms: a move exactly 200 ms later is skipped, and 201 ms
    // records an absolute move to (30, 10).
    mouse(0, 0, CursorPoint{10, 10});  // starts the clock
    now += 200;
    mouse(0, 0, CursorPoint{20, 10});  // not more than 200 ms yet
    now += 1;
    mouse(0, 0, CursorPoint{30, 10});
    now += 150;
    // 150 ms after the last record is too soon. 150 + 51 = 201 records the relative move (45 − 30,
    // 15 − 10) = (15, 5).
    mouse(0, 0, CursorPoint{40, 10});
    now += 51;
    mouse(0, 0, CursorPoint{45, 15});
    EXPECT_EQ(editor.appended, (MacroSteps{moveToSignedStep(30, 10), moveStep(15, 5)}));

    editor.appended.clear();
    recorder.settings().trackIntervalMs = 50;
    now += 51;
    mouse(0, 0, CursorPoint{45, 16});
    EXPECT_EQ(editor.appended, (MacroSteps{moveStep(0, 1)}));
}

TEST_F(MacroRecorderTest, CaptureInsertsOneInstruction) {
    namespace f = mouse_flag;
    // Capture waits for a press. A press then inserts both its down and up steps, returns to Idle
    // and reports one stop.
    recorder.startCapture();
    mouse(f::kRightUp);  // a release alone does nothing
    EXPECT_EQ(recorder.state(), RecorderState::Capture);
    mouse(f::kRightDown);
    EXPECT_EQ(editor.inserted, (MacroSteps{buttonsStep(true, 2), buttonsStep(false, 2)}));
    EXPECT_EQ(editor.inserted[0].code[0], 0x22);
    EXPECT_EQ(editor.inserted[1].code[0], 0x42);
    EXPECT_EQ(recorder.state(), RecorderState::Idle);
    EXPECT_EQ(editor.stops, 1);

    editor.inserted.clear();
    recorder.startCapture();
    mouse(f::kWheel, 120);
    EXPECT_EQ(editor.inserted, (MacroSteps{wheelStep(1)}));

    editor.inserted.clear();
    recorder.startCapture();
    // A key press in capture mode also inserts a down/up pair and appends nothing.
    key(kA, true);
    EXPECT_EQ(editor.inserted, (MacroSteps{keyStep(true, kUsageA), keyStep(false, kUsageA)}));
    EXPECT_EQ(recorder.state(), RecorderState::Idle);
    EXPECT_TRUE(editor.appended.empty());
}

TEST_F(MacroRecorderTest, ChangingTheHotKeyTakesTheNextKey) {
    recorder.beginHotKeyChange();
    // The next key press becomes the hot key, and its make code is passed to the editor.
    key(0x3B, true);  // F1
    EXPECT_EQ(editor.savedHotKey, 0x3B);
    EXPECT_FALSE(recorder.changingHotKey());
    recorder.start();
    EXPECT_EQ(editor.message, "Press F1 to start recording.");
    // The old F10 release no longer starts recording. Only the release of the new key does.
    key(kF10, false);
    EXPECT_EQ(recorder.state(), RecorderState::Armed);
    key(0x3B, false);
    EXPECT_EQ(recorder.state(), RecorderState::Recording);
}

TEST_F(MacroRecorderTest, IdleRecorderIgnoresInput) {
    key(kA, true);
    mouse(mouse_flag::kLeftDown);
    EXPECT_TRUE(editor.appended.empty());
    EXPECT_TRUE(editor.inserted.empty());
}

}  // namespace
}  // namespace tq58n::macro
