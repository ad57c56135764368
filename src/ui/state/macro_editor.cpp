/*
 * Holds the macro open in the editor and applies each edit to its steps, with an insertion cursor,
 * a changed flag and undo/redo stacks of whole snapshots. Every edit of the steps or the mode
 * first calls remember, which pushes the current steps, mode and cursor and clears redo. undo and
 * redo swap the current snapshot with the top of one stack. Rename and the save marks touch only
 * the name or flag, so they cannot be undone. Free helpers read wait and move values from a step's
 * code bytes and work out wheel or spin step sizes for waits.
 */
#include "ui/state/macro_editor.h"

#include <algorithm>
#include <cstdio>

namespace tq58n::ui {

namespace {

// The largest value the two value bytes of a WaitLong step can hold.
constexpr long long kWaitMax = 65535;

// Reads a little-endian signed 16-bit value from code[at] and code[at+1]; bytes 0xFF, 0xFF give
// -1.
std::int16_t i16(const macro::MacroItem& step, int at) {
    return static_cast<std::int16_t>(step.code[static_cast<std::size_t>(at)] |
                                     (step.code[static_cast<std::size_t>(at + 1)] << 8));
}

}  // namespace

// Repeat counts below 91 step by 1, 91 to 100 by 11, and above 100 by 101, so a held wheel speeds
// up the longer it turns.
int waitStepSize(int repeatCount) {
    if (repeatCount < 91) return 1;
    if (repeatCount <= 100) return 11;
    return 101;
}

long long steppedWait(long long value, int direction, int repeatCount) {
    // Any negative direction counts as -1, and zero or positive as +1. For example, 500 at repeat
    // 95 going down gives 489, and 50 at repeat 120 going down gives -51, which is clamped to 0.
    const long long next = value + (direction < 0 ? -1 : 1) * waitStepSize(repeatCount);
    return std::clamp(next, 0LL, kWaitMax);
}

std::optional<long long> waitValue(const macro::MacroItem& step) {
    // WaitShort keeps its value in the one byte after the code, and WaitLong in two little-endian
    // bytes.
    if (step.code[0] == macro::code::kWaitShort) return step.code[1];
    if (step.code[0] == macro::code::kWaitLong) return step.code[1] | (step.code[2] << 8);
    return std::nullopt;
}

std::optional<MoveValue> moveValue(const macro::MacroItem& step) {
    if (step.code[0] != macro::code::kMove && step.code[0] != macro::code::kMoveToSigned) {
        return std::nullopt;
    }
    // relative is true only for Move; both coordinates are signed 16-bit values at bytes 1–2 and
    // 3–4.
    return MoveValue{step.code[0] == macro::code::kMove, i16(step, 1), i16(step, 3)};
}

std::string rowNumber(int row) {
    char text[16];
    // Pads to four digits, so row 7 shows as "0007"; larger numbers keep all their digits.
    std::snprintf(text, sizeof text, "%04d", row);
    return text;
}

void MacroEditorState::open(EditorMacro macro) {
    macro_ = std::move(macro);
    // The cursor goes after the last step, so a three-step macro opens with cursor 3 and the first
    // insert appends.
    cursor_ = static_cast<int>(macro_.steps.size());
    changed_ = false;
    undo_.clear();
    redo_.clear();
}

void MacroEditorState::setCursor(int row) {
    // The cursor may equal the step count, which means inserting at the end.
    cursor_ = std::clamp(row, 0, static_cast<int>(macro_.steps.size()));
}

void MacroEditorState::remember() {
    undo_.push_back(snapshot());
    // A new change makes the redo history stale, since that history came from a different line of
    // edits.
    redo_.clear();
    changed_ = true;
}

void MacroEditorState::restore(const Snapshot& s) {
    macro_.steps = s.steps;
    macro_.type = s.type;
    cursor_ = s.cursor;
    // Any undo or redo marks the macro changed, even one that brings it back to its saved state.
    changed_ = true;
}

void MacroEditorState::insert(const macro::MacroItem& step, std::uint32_t now) {
    remember();
    macro::MacroItem stamped = step;
    // now must not be 0, because fresh treats a stamp of 0 as unstamped.
    stamped.stamp = now;
    macro_.steps.insert(macro_.steps.begin() + cursor_, stamped);
    ++cursor_;
}

void MacroEditorState::append(const macro::MacroItem& step) {
    remember();
    macro::MacroItem recorded = step;
    // Recorded steps get stamp 0, so they are never highlighted as fresh.
    recorded.stamp = 0;
    macro_.steps.push_back(recorded);
    cursor_ = static_cast<int>(macro_.steps.size());
}

void MacroEditorState::clear() {
    remember();
    macro_.steps.clear();
    cursor_ = 0;
}

void MacroEditorState::removeStep(int row) {
    if (row < 0 || row >= static_cast<int>(macro_.steps.size())) return;
    remember();
    macro_.steps.erase(macro_.steps.begin() + row);
    // Keeps the cursor in front of the same step: with cursor 5 and row 2 removed, it becomes 4.
    // Removing a row at or after the cursor leaves the cursor where it is.
    if (cursor_ > row) --cursor_;
}

void MacroEditorState::moveStep(int from, int to) {
    const int count = static_cast<int>(macro_.steps.size());
    // to indexes the list after the removal, so moving 0 to 2 in [A,B,C,D] gives [B,C,A,D]. The
    // cursor does not change.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    remember();
    const macro::MacroItem step = macro_.steps[static_cast<std::size_t>(from)];
    macro_.steps.erase(macro_.steps.begin() + from);
    macro_.steps.insert(macro_.steps.begin() + to, step);
}

bool MacroEditorState::setWait(int row, long long milliseconds, std::uint32_t now) {
    if (row < 0 || row >= static_cast<int>(macro_.steps.size())) return false;
    auto& step = macro_.steps[static_cast<std::size_t>(row)];
    // The kind check comes before remember, so a refused edit leaves no undo entry.
    if (!waitValue(step)) return false;
    remember();
    macro::normaliseWait(step, milliseconds);
    step.stamp = now;
    return true;
}

bool MacroEditorState::stepWait(int row, int direction, int repeatCount, std::uint32_t now) {
    if (row < 0 || row >= static_cast<int>(macro_.steps.size())) return false;
    const auto value = waitValue(macro_.steps[static_cast<std::size_t>(row)]);
    if (!value) return false;
    // setWait repeats the range and kind checks and records the undo entry.
    return setWait(row, steppedWait(*value, direction, repeatCount), now);
}

bool MacroEditorState::setMove(int row, MoveValue move, std::uint32_t now) {
    if (row < 0 || row >= static_cast<int>(macro_.steps.size())) return false;
    auto& step = macro_.steps[static_cast<std::size_t>(row)];
    if (!moveValue(step)) return false;
    remember();
    // The whole step is rebuilt, so a row can switch between Move and MoveToSigned; the stamp is
    // set afterwards because the step is replaced outright.
    step =
        move.relative ? macro::moveStep(move.x, move.y) : macro::moveToSignedStep(move.x, move.y);
    step.stamp = now;
    return true;
}

void MacroEditorState::cycleType() {
    remember();
    macro_.type = macro::nextMacroType(macro_.type);
}

void MacroEditorState::rename(std::string name) {
    macro_.name = std::move(name);
    changed_ = true;
}

bool MacroEditorState::fresh(int row, std::uint32_t now) const {
    if (row < 0 || row >= static_cast<int>(macro_.steps.size())) return false;
    const std::uint32_t stamp = macro_.steps[static_cast<std::size_t>(row)].stamp;
    // Unsigned subtraction stays correct across a clock wrap: stamp 0xFFFFFF00 and now 0x100 give
    // 512, which is under kFreshRowMs.
    return stamp != 0 && now - stamp < kFreshRowMs;
}

void MacroEditorState::undo() {
    if (undo_.empty()) return;
    // The current state goes onto the redo stack before the newest undo snapshot is restored and
    // popped.
    redo_.push_back(snapshot());
    restore(undo_.back());
    undo_.pop_back();
}

void MacroEditorState::redo() {
    if (redo_.empty()) return;
    undo_.push_back(snapshot());
    restore(redo_.back());
    redo_.pop_back();
}

// Only the name and mode are taken from stored, and the edited steps stay. The path is cleared and
// the changed flag reset, and the undo history is kept.
void MacroEditorState::storedInSlot(int slot, EditorMacro stored) {
    macro_.name = std::move(stored.name);
    macro_.type = stored.type;
    macro_.origin = MacroOrigin::MouseSlot;
    macro_.slot = slot;
    macro_.path.clear();
    changed_ = false;
}

EditorMacro MacroEditorState::forSlot(const std::string& defaultName) const {
    EditorMacro out = macro_;
    // Only an empty name is replaced; a name made of blanks is kept.
    if (out.name.empty()) out.name = defaultName;
    out.type = macro::MacroType(out.type);
    return out;
}

}  // namespace tq58n::ui
