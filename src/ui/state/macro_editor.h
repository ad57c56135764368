#pragma once
// The macro editor's open macro and its editing rules: the insertion cursor, fresh-row stamps,
// the wait and move row edits, the mode cycle, single-step delete and reorder, and undo/redo of
// every change of the steps. The window draws it and forwards its commands here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "macro/macro_step.h"

namespace tq58n::ui {

// Where the open macro came from, so that Save knows where it goes back to.
enum class MacroOrigin { New, LibraryFile, MouseSlot };

struct EditorMacro {
    std::string name;
    std::uint32_t type = macro::kMacroOnce;
    macro::MacroSteps steps;
    MacroOrigin origin = MacroOrigin::New;
    std::string path;  // the library file, or the folder a new macro is saved into
    int slot = -1;     // the mouse slot
};

// How long an inserted or edited row stays highlighted.
inline constexpr std::uint32_t kFreshRowMs = 1200;

// The step size of a continuous wheel or spin adjustment of a wait by its repeat count.
int waitStepSize(int repeatCount);
// The wait after one step up (+1) or down (-1) at that repeat count, clamped to 0..65535.
long long steppedWait(long long value, int direction, int repeatCount);
// The milliseconds of a WaitShort or WaitLong step; nothing for other steps.
std::optional<long long> waitValue(const macro::MacroItem& step);
// A Move or MoveToSigned step's kind and coordinates; nothing for other steps.
struct MoveValue {
    bool relative = true;
    int x = 0;
    int y = 0;
};
std::optional<MoveValue> moveValue(const macro::MacroItem& step);
// The row number as the step list shows it: "%04d".
std::string rowNumber(int row);

class MacroEditorState {
public:
    // A macro to edit: the cursor goes after its last step, the history starts afresh.
    void open(EditorMacro macro);
    const EditorMacro& macro() const { return macro_; }
    int cursor() const { return cursor_; }
    bool changed() const { return changed_; }
    std::uint32_t byteSize() const { return macro::MacroByteSize(macro_.steps); }

    void setCursor(int row);
    // At the cursor, which moves one row on; stamped `now` (a millisecond clock, never 0).
    void insert(const macro::MacroItem& step, std::uint32_t now);
    // At the end, unstamped, as recording appends; the cursor follows to the end.
    void append(const macro::MacroItem& step);
    void clear();
    void removeStep(int row);
    // Takes the step at `from` out and puts it at `to` (a row of the list after the removal).
    void moveStep(int from, int to);
    // Wait rows: the value normalised to WaitShort or WaitLong. False for other rows.
    bool setWait(int row, long long milliseconds, std::uint32_t now);
    bool stepWait(int row, int direction, int repeatCount, std::uint32_t now);
    // Move rows: Move (relative) or MoveToSigned (absolute).
    bool setMove(int row, MoveValue move, std::uint32_t now);
    void cycleType();
    void rename(std::string name);
    // Whether a row was inserted or edited less than kFreshRowMs before `now`.
    bool fresh(int row, std::uint32_t now) const;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    // Saved where it came from: no longer changed.
    void markSaved() { changed_ = false; }
    // Opened from outside the library (an imported file): Save puts it into the library.
    void markUnsaved() { changed_ = true; }
    // Stored into a mouse slot: the macro comes from that slot now.
    void storedInSlot(int slot, EditorMacro stored);
    // The macro as a mouse slot takes it: an empty name becomes `defaultName`, a mode outside
    // once/loop/firekey becomes once.
    EditorMacro forSlot(const std::string& defaultName) const;

private:
    struct Snapshot {
        macro::MacroSteps steps;
        std::uint32_t type = macro::kMacroOnce;
        int cursor = 0;
    };
    Snapshot snapshot() const { return {macro_.steps, macro_.type, cursor_}; }
    void restore(const Snapshot& s);
    // Before each change: remember the state for undo and forget the redo history.
    void remember();

    EditorMacro macro_;
    int cursor_ = 0;
    bool changed_ = false;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
};

}  // namespace tq58n::ui
