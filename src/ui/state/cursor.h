#pragma once
// The pointer's shape over the main window.

#include "ui/state/drop_target.h"
#include "ui/state/element.h"

namespace tq58n::ui {

enum class CursorShape { Arrow, Hand, DropAccept, DropRefuse };

// A drag shows whether it may be dropped; a clickable element shows the hand unless the text
// dialog is open; otherwise the arrow.
inline CursorShape cursorFor(DropState drop, Element hovered, bool textDialogVisible) {
    if (drop == DropState::Accept) return CursorShape::DropAccept;
    if (drop == DropState::Refuse) return CursorShape::DropRefuse;
    if (hovered && !textDialogVisible) return CursorShape::Hand;
    return CursorShape::Arrow;
}

}  // namespace tq58n::ui
