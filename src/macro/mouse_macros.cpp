#include "macro/mouse_macros.h"

#include <algorithm>

#include "config/config_layout.h"
#include "functions/describe_assignment.h"
#include "functions/function_list.h"
#include "macro/block_allocation.h"
#include "texts/utf16.h"

namespace tq58n::macro {
namespace {

namespace layout = config::layout;
using functions::ButtonAssignment;

constexpr std::size_t kLackOfSpaceText = 19;
constexpr std::uint32_t kLargestBlock = 0xFFFF;  // the directory holds 16-bit lengths
constexpr int kFirstWheelButton = 14;  // buttons 14 and 15 keep their type byte in the mouse

std::uint8_t lowByte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t highByte(std::uint32_t value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The entry address a button runs, when it runs a stored macro.
std::optional<std::uint32_t> macroReference(const ButtonAssignment& a) {
    if (!functions::isMacroType(a.type) || a.p3 != 0) return std::nullopt;
    return a.p1 + 256u * a.p2;
}

// The name as the block holds it: its first 16 UTF-16 characters, zero-padded.
std::vector<std::uint8_t> nameField(const std::string& name, std::size_t bytes) {
    auto field = texts::utf16LeFromUtf8(name, bytes / 2);
    field.resize(bytes, 0);
    return field;
}

ButtonAssignment& assignmentOf(config::ConfigurationModel& model, int profile, int button) {
    return model.profiles[static_cast<std::size_t>(profile)]
        .buttons[static_cast<std::size_t>(button)]
        .assignment;
}

}  // namespace

void MouseMacroMemory::writeByte(std::uint32_t address, std::uint8_t value) {
    complete_ = s_.commands.WriteByte(static_cast<std::uint16_t>(address), value) && complete_;
}
void MouseMacroMemory::writeBlock(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    complete_ = s_.commands.WriteBlock(address, bytes) && complete_;
}
void MouseMacroMemory::readBlock(std::uint32_t address, std::span<std::uint8_t> bytes) {
    complete_ = s_.commands.ReadBlock(address, bytes) && complete_;
}

void MouseMacroMemory::applyButtonsIfCurrent(const std::vector<std::pair<int, int>>& changed) {
    const int current = s_.model.read([](const auto& m) { return m.currentProfile; });
    if (std::any_of(changed.begin(), changed.end(),
                    [current](const auto& pb) { return pb.first == current; })) {
        s_.commands.applyButtons();
    }
}

std::uint32_t MouseMacroMemory::AllocateBlock(std::uint32_t size) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto [slots, top] =
            s_.model.read([](const auto& m) { return std::pair(m.macroSlots, m.memoryTop); });
        const int free = config::FreeMemory(slots, top);
        const auto gaps = freeGaps(slots, top);
        if (free < 1 || static_cast<long long>(size) > free || gaps.empty()) return 0;
        if (const auto start = bestFit(gaps, size)) return *start;
        // Enough bytes in total but in pieces: compacting leaves one gap of all of them. Once
        // only, so that a slot table that disagrees with itself can never loop.
        if (attempt == 0) CompactMemory();
    }
    return 0;
}

void MouseMacroMemory::CompactMemory() {
    const auto model = s_.model.snapshot();
    const auto& slots = model.macroSlots;
    long long total = 0;
    for (const auto& slot : slots) {
        if (slot.used()) total += slot.length;
    }

    // Read every used block first: the new places overlap the old ones.
    std::vector<std::vector<std::uint8_t>> blocks(slots.size());
    long long done = 0;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (!slots[s].used()) continue;
        blocks[s].assign(slots[s].length, 0);
        readBlock(slots[s].start, blocks[s]);
        done += slots[s].length;
        s_.events.showProgress(0.5 * static_cast<double>(done + 1) /
                               static_cast<double>(total + 1));
    }

    struct Move {
        std::uint32_t oldStart, length, newStart;
    };
    std::vector<Move> moves;
    std::uint32_t next = layout::kMacroArea;
    done = 0;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (!slots[s].used()) continue;
        const int slot = static_cast<int>(s);
        const std::uint32_t length = slots[s].length;
        writeBlock(next, blocks[s]);
        writeBlock(layout::macroDirectoryAddress(slot),
                   layout::encodeMacroDirectoryEntry(
                       {static_cast<std::uint16_t>(next), static_cast<std::uint16_t>(length)}));
        moves.push_back({slots[s].start, length, next});
        s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
            auto& target = m.macroSlots[s];
            target.entry = next + (target.entry - target.start);
            target.start = next;
        });
        next += length;
        done += length;
        s_.events.showProgress(0.5 + 0.5 * static_cast<double>(done + 1) /
                                         static_cast<double>(total + 1));
    }

    // Every button that runs a macro from a moved block follows it, whichever slot's button it
    // is: a button left behind would run whatever now lies at its old address. Each button is
    // moved once, by the block its original reference lay in.
    for (int p = 0; p < layout::kProfileCount; ++p) {
        for (int b = 0; b < functions::kButtonCount; ++b) {
            const auto a = model.profiles[static_cast<std::size_t>(p)]
                               .buttons[static_cast<std::size_t>(b)]
                               .assignment;
            const auto reference = macroReference(a);
            if (!reference) continue;
            const auto move = std::find_if(moves.begin(), moves.end(), [&](const Move& mv) {
                return *reference >= mv.oldStart && *reference < mv.oldStart + mv.length;
            });
            if (move == moves.end() || move->newStart == move->oldStart) continue;
            const std::uint32_t moved = *reference - move->oldStart + move->newStart;
            writeByte(layout::buttonP1Address(p, b), lowByte(moved));
            writeByte(layout::buttonP2Address(p, b), highByte(moved));
            writeByte(layout::buttonP3Address(p, b), 0);
            s_.model.update(config::model_change::kButtons, [&](config::ConfigurationModel& m) {
                auto& target = assignmentOf(m, p, b);
                target.p1 = lowByte(moved);
                target.p2 = highByte(moved);
                target.p3 = 0;
            });
        }
    }
    s_.commands.applyConfiguration(device::delay::kNoAnswer);
}

bool MouseMacroMemory::DownloadMacro(int slot, std::uint32_t type, const std::string& name,
                                     std::span<const MacroItem> steps) {
    complete_ = true;
    if (slot < 0 || slot >= layout::kMacroSlotCount) return false;
    const auto s = static_cast<std::size_t>(slot);
    type = MacroType(type);
    auto data = encodeSteps(steps);
    data.push_back(code::kEnd);
    const auto length = static_cast<std::uint32_t>(data.size() + kBlockOverhead);

    // The slot's old block counts as free space for its replacement.
    const auto remembered =
        s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
            const auto old = m.macroSlots[s];
            m.macroSlots[s].start = m.macroSlots[s].entry = m.macroSlots[s].length = 0;
            return old;
        });
    // Buttons that ran the slot's old macro (or, for a slot that was empty, macro buttons still
    // waiting for one at address 0) run the new one. They are picked before the allocation: a
    // compaction may move another macro to the old entry address, and its buttons must stay
    // with it.
    const auto runningOld = s_.model.read([&](const config::ConfigurationModel& m) {
        std::vector<std::pair<int, int>> buttons;
        for (int p = 0; p < m.profileCount; ++p) {
            for (int b = 0; b < functions::kButtonCount; ++b) {
                if (macroReference(m.profiles[static_cast<std::size_t>(p)]
                                       .buttons[static_cast<std::size_t>(b)]
                                       .assignment) == remembered.entry) {
                    buttons.emplace_back(p, b);
                }
            }
        }
        return buttons;
    });
    const std::uint32_t address = length <= kLargestBlock ? AllocateBlock(length) : 0;
    if (address == 0) {
        s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
            auto& target = m.macroSlots[s];
            target.start = remembered.start;
            target.entry = remembered.entry;
            target.length = remembered.length;
            target.type = remembered.type;
        });
        s_.events.showMessage(s_.texts.msgStr[kLackOfSpaceText], s_.texts.macroEditorCapStr);
        s_.events.hideProgress();
        return false;
    }

    const std::uint32_t entry = address + kBlockOverhead;
    const auto name16 = nameField(name, 2 * kBlockNameCharacters);
    s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
        auto& target = m.macroSlots[s];
        target.start = address;
        target.entry = entry;
        target.length = length;
        target.name = texts::utf8FromUtf16Le(name16);
        target.type = type;
    });

    writeBlock(layout::macroDirectoryAddress(slot),
               layout::encodeMacroDirectoryEntry(
                   {static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(length)}));
    const std::array<std::uint8_t, 1> mode{static_cast<std::uint8_t>(type)};
    writeBlock(layout::macroTypeAddress(slot), mode);
    writeByte(address, kBlockHeaderLength);
    writeBlock(address + 1, name16);
    for (std::size_t offset = 0; offset < data.size(); offset += kStepWritePiece) {
        const auto piece =
            std::span(data).subspan(offset, std::min(kStepWritePiece, data.size() - offset));
        writeBlock(entry + static_cast<std::uint32_t>(offset), piece);
        s_.events.showProgress(static_cast<double>(offset + piece.size()) / (length + 1));
    }

    const auto before = s_.model.snapshot();
    for (const auto& [p, b] : runningOld) {
        const auto a = before.profiles[static_cast<std::size_t>(p)]
                           .buttons[static_cast<std::size_t>(b)]
                           .assignment;
        const bool wheel = b >= kFirstWheelButton;
        // The wheel buttons run macros once only; their type byte stays as it is.
        const ButtonAssignment now{wheel ? a.type : static_cast<std::uint8_t>(type), lowByte(entry),
                                   highByte(entry), 0};
        writeByte(layout::buttonP1Address(p, b), now.p1);
        writeByte(layout::buttonP2Address(p, b), now.p2);
        if (!wheel) writeByte(layout::buttonTypeAddress(p, b), now.type);
        const std::string text = functions::DescribeAssignment(s_.texts, now);
        s_.model.update(
            config::model_change::kButtons, [&, p = p, b = b](config::ConfigurationModel& m) {
                auto& button =
                    m.profiles[static_cast<std::size_t>(p)].buttons[static_cast<std::size_t>(b)];
                button.assignment = now;
                button.text = text;
            });
    }
    applyButtonsIfCurrent(runningOld);
    s_.events.hideProgress();
    return true;
}

void MouseMacroMemory::DeleteMouseMacro(int slot) {
    complete_ = true;
    if (slot < 0 || slot >= layout::kMacroSlotCount) return;
    const auto s = static_cast<std::size_t>(slot);
    // An empty slot has nothing to delete; its entry 0 must not match buttons still waiting for
    // a macro.
    if (!s_.model.read([&](const auto& m) { return m.macroSlots[s].used(); })) return;
    const auto removed =
        s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
            const auto old = m.macroSlots[s];
            auto& target = m.macroSlots[s];
            target.start = target.entry = target.length = 0;
            target.name.clear();
            return old;
        });
    writeBlock(layout::macroDirectoryAddress(slot), layout::encodeMacroDirectoryEntry({}));

    const auto before = s_.model.snapshot();
    std::vector<std::pair<int, int>> changed;
    for (int p = 0; p < before.profileCount; ++p) {
        for (int b = 0; b < functions::kButtonCount; ++b) {
            const auto a = before.profiles[static_cast<std::size_t>(p)]
                               .buttons[static_cast<std::size_t>(b)]
                               .assignment;
            if (macroReference(a) != removed.entry) continue;
            // The mouse gets "Default"; the model, as everywhere, the function it stands for.
            for (const auto address :
                 {layout::buttonTypeAddress(p, b), layout::buttonP1Address(p, b),
                  layout::buttonP2Address(p, b)}) {
                writeByte(address, 0);
            }
            // The factory assignment the load already resolved: clearing needs no further
            // exchange with the mouse.
            s_.model.update(config::model_change::kButtons, [&](config::ConfigurationModel& m) {
                auto& button =
                    m.profiles[static_cast<std::size_t>(p)].buttons[static_cast<std::size_t>(b)];
                button.assignment = m.defaultAssignments[static_cast<std::size_t>(b)];
                button.text = m.defaultTexts[static_cast<std::size_t>(b)];
            });
            changed.emplace_back(p, b);
        }
    }
    applyButtonsIfCurrent(changed);
    s_.model.update(config::model_change::kButtons, [](config::ConfigurationModel& m) {
        if (const auto* current = m.current()) {
            m.soleLeftClickButton = functions::SoleLeftClickButton(config::assignmentsOf(*current));
        }
    });
}

void MouseMacroMemory::RenameMouseMacro(int slot, const std::string& name) {
    complete_ = true;
    if (slot < 0 || slot >= layout::kMacroSlotCount) return;
    const auto s = static_cast<std::size_t>(slot);
    const auto current = s_.model.read([&](const auto& m) { return m.macroSlots[s]; });
    // An empty slot has no block: writing its name would land in the configuration header.
    if (!current.used()) return;
    // The name field is as long as the block's header says; a longer write would overwrite the
    // first steps of a block that another program wrote with a shorter field.
    const std::size_t fieldBytes = std::min<std::size_t>(
        2 * kBlockNameCharacters,
        current.entry > current.start ? current.entry - current.start - 1 : 0);
    const auto field = nameField(name, fieldBytes & ~std::size_t{1});
    if (!field.empty()) writeBlock(current.start + 1, field);
    s_.model.update(config::model_change::kMacros, [&](config::ConfigurationModel& m) {
        m.macroSlots[s].name = texts::utf8FromUtf16Le(field);
    });
}

std::optional<UploadedMacro> MouseMacroMemory::UploadMacro(int slot) {
    complete_ = true;
    if (slot < 0 || slot >= layout::kMacroSlotCount) return std::nullopt;
    const auto current =
        s_.model.read([&](const auto& m) { return m.macroSlots[static_cast<std::size_t>(slot)]; });
    if (!current.used()) return std::nullopt;
    std::vector<std::uint8_t> block(current.length, 0);
    for (std::size_t offset = 0; offset < block.size(); offset += kReadPiece) {
        const auto piece =
            std::span(block).subspan(offset, std::min(kReadPiece, block.size() - offset));
        readBlock(current.start + static_cast<std::uint32_t>(offset), piece);
        s_.events.showProgress(static_cast<double>(offset + piece.size()) / (block.size() + 1));
    }
    UploadedMacro macro{current.name, MacroType(current.type), {}};
    if (!block.empty()) {
        const std::size_t first = std::min<std::size_t>(1 + block[0], block.size());
        macro.steps = parseSteps(std::span(block).subspan(first));
    }
    s_.events.hideProgress();
    return macro;
}

}  // namespace tq58n::macro
