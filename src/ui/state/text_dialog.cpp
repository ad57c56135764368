/*
 * Runs the text dialog's behaviour. open loads the fields and the system button captions. Typing
 * goes through setText, which enforces the character limit. OK, Cancel, the close request and the
 * end of the lift-off test all end in finish, which stops the timer, marks the dialog closed and
 * reports the result. The lift-off test switches the mode to LiftTest and re-arms a one-second
 * timer whose ticks count the caption down; at zero the dialog closes as cancelled. A press
 * records the element under the pointer, and a release acts only over that same element.
 */
#include "ui/state/text_dialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ui/state/decimal_value.h"

namespace tq58n::ui {
namespace {

// Index of the test caption in the lift-off text table.
constexpr int kTestCaptionText = 3;  // "adjust_lift_str3": "Test"

// Keeps lift-off values within 0 to 65535.
int liftValue(int value) {
    return std::clamp(value, 0, kLiftValueMaximum);
}

}  // namespace

TextDialog::TextDialog(device::Scheduler& scheduler, const texts::TextTables& texts, Events events)
    : scheduler_(scheduler), texts_(texts), events_(std::move(events)) {}

// The timer's callback captures this, so it is cancelled before the dialog goes away.
TextDialog::~TextDialog() {
    scheduler_.cancel(kLiftTestTimer);
}

void TextDialog::open(TextDialogFields fields, const SystemButtonTexts& system) {
    // A test still counting from an earlier opening is stopped before its fields are replaced.
    scheduler_.cancel(kLiftTestTimer);
    fields_ = std::move(fields);
    // Kept because the mode changes to LiftTest during a test and to Name on OK; ok() clamps by
    // the mode the dialog was opened in.
    openedMode_ = fields_.mode;
    const bool question = fields_.mode == DialogMode::Question;
    // Question mode takes Yes and No; a missing system text leaves the caption the caller set.
    const std::optional<std::string>& ok = question ? system.yes : system.ok;
    const std::optional<std::string>& cancel = question ? system.no : system.cancel;
    if (ok) fields_.okCaption = withoutAcceleratorSuffix(*ok);
    if (cancel) fields_.cancelCaption = withoutAcceleratorSuffix(*cancel);
    fields_.text = limitCharacters(fields_.text, fields_.textLimit);
    fields_.countDown = 0;
    // Selection and tested value from a previous opening are cleared.
    selected_.reset();
    testedValue_.reset();
    open_ = true;
}

void TextDialog::setText(std::string_view text) {
    fields_.text = limitCharacters(text, fields_.textLimit);
}

void TextDialog::selectListEntry(int index) {
    // An index outside the list is ignored, and the earlier selection stays.
    if (index >= 0 && static_cast<std::size_t>(index) < fields_.list.size()) selected_ = index;
}

void TextDialog::stepLiftValue(int delta) {
    if (!open_ || fields_.mode != DialogMode::ManualLift) return;
    // Example: text "12" and delta −1 give "11"; text "0" and delta −1 stay at "0".
    setText(std::to_string(liftValue(decimalValue(fields_.text) + delta)));
}

void TextDialog::setTestCaption() {
    const std::string& test = texts_.adjustLiftStr[kTestCaptionText];
    // Example: countDown 10 gives the test text followed by " (10)"; at 0 only the test text
    // shows.
    fields_.caption =
        fields_.countDown > 0 ? test + " (" + std::to_string(fields_.countDown) + ")" : test;
}

std::optional<LiftTestStart> TextDialog::startLiftTest() {
    // A running test has mode LiftTest, so a second click on the test button does nothing.
    if (!open_ || fields_.mode != DialogMode::ManualLift) return std::nullopt;
    const int value = liftValue(decimalValue(fields_.text));
    testedValue_ = value;
    fields_.countDown = kLiftTestSeconds;
    fields_.mode = DialogMode::LiftTest;
    scheduler_.restart(kLiftTestTimer, kLiftTestTickMs, [this] { tick(); });
    setTestCaption();
    // The field stays empty during the test; ok() refills it from testedValue_.
    fields_.text.clear();
    if (events_.redraw) events_.redraw();
    return LiftTestStart{value};
}

void TextDialog::tick() {
    // Ignores a tick that arrives after the dialog has closed or the count has ended.
    if (!open_ || fields_.countDown <= 0) return;
    --fields_.countDown;
    setTestCaption();
    if (fields_.countDown > 0) {
        // Each tick schedules the next one, so starting from 10 the dialog closes on the tenth
        // tick.
        scheduler_.restart(kLiftTestTimer, kLiftTestTickMs, [this] { tick(); });
        if (events_.redraw) events_.redraw();
        return;
    }
    // The mode is reset before finish, so callers reading the fields after the close see Name.
    fields_.mode = DialogMode::Name;
    finish(DialogResult::Cancel);
}

void TextDialog::ok() {
    if (!open_) return;
    // The edit field is emptied while the test runs; OK then confirms the value under test.
    if (fields_.mode == DialogMode::LiftTest && testedValue_) {
        fields_.text = std::to_string(*testedValue_);
    }
    fields_.value = decimalValue(fields_.text);
    // The clamp depends on openedMode_ because the current mode may be LiftTest.
    if (openedMode_ == DialogMode::ManualLift) fields_.value = liftValue(fields_.value);
    // listChoice changes only when an entry is selected; otherwise it keeps the caller's value.
    if (selected_) fields_.listChoice = fields_.list[static_cast<std::size_t>(*selected_)].itemData;
    fields_.countDown = 0;
    fields_.mode = DialogMode::Name;
    finish(DialogResult::Ok);
}

void TextDialog::cancel() {
    if (!open_) return;
    finish(DialogResult::Cancel);
}

void TextDialog::closeRequest() {
    pressed_ = DialogElement::None;
    cancel();
}

void TextDialog::buttonPressed(Point point) {
    pressed_ = open_ ? dialogHitTest(point, fields_) : DialogElement::None;
}

std::optional<LiftTestStart> TextDialog::buttonReleased(Point point) {
    // The press is cleared whatever the release does.
    const DialogElement pressed = std::exchange(pressed_, DialogElement::None);
    // Releasing after a title bar press only ends the move; a release over another element does
    // nothing.
    if (pressed == DialogElement::TitleBar || dialogHitTest(point, fields_) != pressed) {
        return std::nullopt;
    }
    return click(pressed);
}

std::optional<LiftTestStart> TextDialog::click(DialogElement element) {
    switch (element) {
        case DialogElement::Ok:
            ok();
            break;
        case DialogElement::Cancel:
            cancel();
            break;
        case DialogElement::Test:
            return startLiftTest();
        case DialogElement::StepDown:
            stepLiftValue(-1);
            break;
        case DialogElement::StepUp:
            stepLiftValue(+1);
            break;
        case DialogElement::TitleBar:
        case DialogElement::None:
            break;
    }
    return std::nullopt;
}

void TextDialog::finish(DialogResult result) {
    scheduler_.cancel(kLiftTestTimer);
    open_ = false;
    pressed_ = DialogElement::None;
    // The handler runs after the state is cleared, so isOpen() already reports false inside it.
    if (events_.finished) events_.finished(result);
}

}  // namespace tq58n::ui
