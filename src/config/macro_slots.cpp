/*
 * Builds the macro slot table from a configuration image plus reads of the mouse's memory, and
 * works out how much memory is left for macros. loadMacroSlots takes each slot's start, length and
 * mode from the image, then for used slots reads a length byte and that many name bytes from the
 * block, so the first step lies just past the name. FreeMemory subtracts the used blocks and the
 * reserved area from the memory top.
 */
#include "config/macro_slots.h"

#include <vector>

#include "device/command_set.h"
#include "texts/utf16.h"

namespace tq58n::config {
namespace {

constexpr std::uint32_t kReservedBelowArea = 1025;  // configuration area plus the top byte

}  // namespace

int FreeMemory(const MacroSlotTable& slots, std::uint32_t memoryTop, std::optional<int> leaveOut) {
    long long used = 0;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        // A negative leaveOut converts to a huge size_t that matches no slot, so then every used
        // slot counts.
        if (slots[s].used() && (!leaveOut || static_cast<std::size_t>(*leaveOut) != s)) {
            used += slots[s].length;
        }
    }
    // Computed in long long and may go negative, e.g. top 32767 with blocks of 1000 and 500 gives
    // 32767 - 1500 - 1025 = 30242, or 30742 with the 500-byte slot left out.
    return static_cast<int>(static_cast<long long>(memoryTop) - used - kReservedBelowArea);
}

MacroSlotTable loadMacroSlots(device::CommandSet& commands,
                              std::span<const std::uint8_t, layout::kConfigImageSize> image,
                              const std::function<void(double)>& progress) {
    MacroSlotTable slots;
    for (int s = 0; s < layout::kMacroSlotCount; ++s) {
        MacroSlot& slot = slots[static_cast<std::size_t>(s)];
        const auto entry = layout::decodeMacroDirectoryEntry(
            image.subspan(layout::macroDirectoryAddress(s), layout::kMacroDirectoryEntrySize));
        slot.start = entry.start;
        slot.length = entry.length;
        const std::uint8_t mode = image[layout::macroTypeAddress(s)];
        // Any mode byte outside 8 to 10 falls back to once.
        slot.type = mode >= 8 && mode <= 10 ? mode : kMacroTypeOnce;
        if (slot.used()) {
            // A lost answer reads as zeros, like every read of the mouse's memory.
            const std::uint8_t headerLength = commands.ReadByte(slot.start).value;
            std::vector<std::uint8_t> name(headerLength, 0);
            if (!name.empty()) (void)commands.ReadBlock(slot.start + 1, name);
            slot.name = texts::utf8FromUtf16Le(name);
            // The header is one length byte then the name, e.g. start 0x2000 with length 10 gives
            // entry 0x200B; a zero length gives an empty name and entry start + 1.
            slot.entry = slot.start + headerLength + 1;
        }
        if (progress) progress(static_cast<double>(s + 1) / layout::kMacroSlotCount);
    }
    return slots;
}

}  // namespace tq58n::config
