#pragma once
// The text entry and confirmation dialog's behaviour: the caller fills the fields and opens it;
// the dialog window forwards typing and clicks; OK, Cancel, the close request and the end of the
// lift-off test close it and report the result. User-interface thread only; its one timer (3,
// the test's count-down) runs on the given scheduler.

#include <functional>
#include <optional>
#include <string_view>

#include "device/scheduler.h"
#include "texts/text_tables.h"
#include "ui/state/text_dialog_fields.h"
#include "ui/state/text_dialog_layout.h"

namespace tq58n::ui {

inline constexpr int kLiftTestTimer = 3;
inline constexpr int kLiftTestTickMs = 1000;
inline constexpr int kLiftTestSeconds = 10;
inline constexpr int kLiftValueMaximum = 65535;
inline constexpr int kLiftTestNudgeX = -120;

// Starting the test asks the window to try the value on the mouse and nudge the pointer by
// nudgeX so that the mouse reports motion.
struct LiftTestStart {
    int value = 0;
    int nudgeX = kLiftTestNudgeX;
};

class TextDialog {
public:
    struct Events {
        std::function<void()> redraw;
        std::function<void(DialogResult)> finished;  // the window ends its modal run
    };

    TextDialog(device::Scheduler& scheduler, const texts::TextTables& texts, Events events);
    ~TextDialog();
    TextDialog(const TextDialog&) = delete;
    TextDialog& operator=(const TextDialog&) = delete;

    // The Yes and No texts in question mode, OK and Cancel in every other mode.
    void open(TextDialogFields fields, const SystemButtonTexts& system = {});
    bool isOpen() const { return open_; }
    const TextDialogFields& fields() const { return fields_; }
    DialogParts parts() const { return visibleParts(fields_); }

    // Typing into the edit field; the text is cut at the field's limit.
    void setText(std::string_view text);
    void setX(int x) { fields_.x = x; }
    void setY(int y) { fields_.y = y; }
    void setRelative(bool relative) { fields_.relative = relative; }
    void selectListEntry(int index);
    std::optional<int> selectedListEntry() const { return selected_; }

    // The step areas of the manual lift-off mode: the value one lower or higher, within 0 to
    // 65535.
    void stepLiftValue(int delta);
    // The test button of the manual lift-off mode: the caption counts down "Test (10)" to
    // "Test (1)", then the dialog closes as cancelled. OK within that time keeps the value under
    // test. Nothing happens in other modes or while a test runs.
    std::optional<LiftTestStart> startLiftTest();

    // OK: the fields take the entered values, mode becomes 0.
    void ok();
    void cancel();
    // Another part of the program closes the editors (quitting): as if cancelled, ending a move
    // of the dialog.
    void closeRequest();

    // The drawn buttons act when released over the button that was pressed; pressing the title
    // bar moves the dialog until the release. A click on the test button gives the test's start.
    void buttonPressed(Point point);
    std::optional<LiftTestStart> buttonReleased(Point point);
    std::optional<LiftTestStart> click(DialogElement element);
    bool movingWindow() const { return pressed_ == DialogElement::TitleBar; }
    DialogCursor cursorAt(Point point) const {
        return dialogCursor(dialogHitTest(point, fields_), movingWindow());
    }

private:
    void tick();
    void finish(DialogResult result);
    void setTestCaption();

    device::Scheduler& scheduler_;
    const texts::TextTables& texts_;
    Events events_;
    TextDialogFields fields_;
    DialogMode openedMode_ = DialogMode::Name;
    bool open_ = false;
    std::optional<int> selected_;
    std::optional<int> testedValue_;
    DialogElement pressed_ = DialogElement::None;
};

}  // namespace tq58n::ui
