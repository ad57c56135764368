#pragma once
// tq58nctl run inside the test process on a virtual mouse of the test's own: no process to
// start and no real pauses (the exchanges' polls take no time), so that a test can run a
// command thousands of times. set.ini and the runtime folder live in a private home folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/sleeper.h"
#include "emulator/virtual_mouse.h"
#include "run_tool.h"

namespace tq58n::test {

class NoPauses final : public device::Sleeper {
public:
    void sleepMs(int) override {}
};

// For the firmware upgrade, whose progress poll runs beside the programming thread: every pause
// lets the other thread run a little (20 µs), whatever its length.
class BriefPauses final : public device::Sleeper {
public:
    void sleepMs(int) override;
};

// The private home of every in-process run: HOME and the XDG folders point into it from the
// first call on (made before any thread starts).
const std::filesystem::path& inProcessHome();
// Where set.ini lives for those runs.
std::filesystem::path inProcessSettingsFile();

// Runs one command line (without the program's name) on mouse.
ToolResult runInProcess(const std::shared_ptr<emulator::VirtualMouse>& mouse,
                        const std::vector<std::string>& args, device::Sleeper* pauses = nullptr);

}  // namespace tq58n::test
