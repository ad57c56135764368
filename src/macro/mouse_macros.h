#pragma once
// The macros in the mouse's own memory: storing a macro into a slot, deleting, renaming and
// reading it back, and compacting the macro area when no single gap is large enough. Buttons
// refer to a macro by its entry address, so every operation that moves or removes a block
// re-points or clears the buttons that refer to it.
//
// The operations keep the model's slot table and button assignments in step with what they
// write. They run on worker threads; the model store serialises each change of the model.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/model_store.h"
#include "config/ui_events.h"
#include "device/command_set.h"
#include "macro/macro_step.h"
#include "texts/text_tables.h"

namespace tq58n::macro {

// The block layout the program writes: a header-length byte, a 32-byte name, the steps, End.
inline constexpr std::uint8_t kBlockHeaderLength = 0x20;
inline constexpr std::size_t kBlockNameCharacters = 16;
inline constexpr std::uint32_t kBlockOverhead = 1 + kBlockHeaderLength;  // before the steps
inline constexpr std::size_t kStepWritePiece = 128;
inline constexpr std::size_t kReadPiece = 32;

struct MacroMemoryServices {
    device::CommandSet& commands;
    config::ModelStore& model;
    config::UiEvents& events;
    const texts::TextTables& texts;
};

// A macro read back from a slot.
struct UploadedMacro {
    std::string name;
    std::uint32_t type = kMacroOnce;
    MacroSteps steps;
};

class MouseMacroMemory {
public:
    explicit MouseMacroMemory(MacroMemoryServices services) : s_(services) {}

    // A start address for a block of `size` bytes, or 0 when the mouse has no room. Compacts the
    // macro area once when the free bytes suffice but no single gap does.
    std::uint32_t AllocateBlock(std::uint32_t size);
    // Stores the macro into the slot, replacing the one it held, and re-points the buttons that
    // ran the old one. False, with "Lack of space !!" shown and nothing written, when it does not
    // fit.
    bool DownloadMacro(int slot, std::uint32_t type, const std::string& name,
                       std::span<const MacroItem> steps);
    // Empties the slot and gives the buttons that ran its macro their default function back.
    void DeleteMouseMacro(int slot);
    void RenameMouseMacro(int slot, const std::string& name);
    // Reads the slot's macro back from the mouse; nothing for an empty slot.
    std::optional<UploadedMacro> UploadMacro(int slot);
    // Moves every block, in slot order, to one contiguous run from 0x400.
    void CompactMemory();

    // Whether every exchange of the last operation could be made. The product goes on after a
    // failed exchange and keeps its table as if it had not failed; a caller that must tell the
    // user (tq58nctl) asks here.
    bool complete() const { return complete_; }

private:
    void writeByte(std::uint32_t address, std::uint8_t value);
    void writeBlock(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void readBlock(std::uint32_t address, std::span<std::uint8_t> bytes);
    void applyButtonsIfCurrent(const std::vector<std::pair<int, int>>& changed);

    MacroMemoryServices s_;
    bool complete_ = true;
};

}  // namespace tq58n::macro
