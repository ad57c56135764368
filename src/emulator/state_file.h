#pragma once
// Saving and loading a virtual mouse's whole state (identity, memory, live status and the
// faults still armed) so that it survives between runs of tq58nctl. The file is JSON, written
// to a temporary name and renamed. The traffic log is not part of it.

#include <memory>
#include <string>

#include "emulator/virtual_mouse.h"

namespace tq58n::emulator {

// The "version" field of the files this program writes; other versions are refused.
inline constexpr int kStateFileVersion = 1;

struct LoadResult {
    std::shared_ptr<VirtualMouse> mouse;  // null on failure
    std::string error;                    // one sentence when mouse is null
};

LoadResult loadVirtualMouse(const std::string& path);
// Empty on success, else one sentence.
std::string saveVirtualMouse(const VirtualMouse& mouse, const std::string& path);

}  // namespace tq58n::emulator
