#pragma once
// What the macro windows ask of the mouse: each transfer is one operation on the session's
// device thread; the answer comes back on the user-interface thread, which never waits for it.

#include <functional>
#include <optional>
#include <string>

#include "macro/mouse_macros.h"
#include "ui/state/macro_editor.h"

namespace tq58n::ui {

class MacroTransfers {
public:
    virtual ~MacroTransfers() = default;
    // Stores the macro into the slot; `done` tells whether it fitted.
    virtual void storeMacro(int slot, EditorMacro macro, std::function<void(bool)> done) = 0;
    // Reads the slot's macro back; nothing for an empty slot or a lost mouse.
    virtual void loadMacro(int slot,
                           std::function<void(std::optional<macro::UploadedMacro>)> done) = 0;
    virtual void deleteMacro(int slot) = 0;
    virtual void renameMacro(int slot, std::string name) = 0;
};

}  // namespace tq58n::ui
