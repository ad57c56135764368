// The virtual mouse's state file: the loader, and a save and load of what it accepts.

#include "emulator/state_file.h"
#include "scratch_file.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::writeScratch("m.state", data, size);
    const auto loaded = emulator::loadVirtualMouse(path.string());
    if (!loaded.mouse) return 0;
    const auto copy = (fuzz::scratchFolder() / "copy.state").string();
    if (!emulator::saveVirtualMouse(*loaded.mouse, copy).empty()) __builtin_trap();
    const auto again = emulator::loadVirtualMouse(copy);
    if (!again.mouse || again.mouse->snapshot().memory != loaded.mouse->snapshot().memory)
        __builtin_trap();
    return 0;
}
