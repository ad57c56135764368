// The mouse's answers: each answer decoder on a report of any bytes, and the whole
// connection-time load of a mouse whose memory, status, counts and factory buttons are the
// input, followed by what show prints of it.

#include <algorithm>

#include "build_config.h"
#include "cli/configuration_view.h"
#include "config/configuration_sync.h"
#include "device/answers.h"
#include "device/discovery.h"
#include "device/scheduler.h"
#include "emulator/virtual_hid_backend.h"

using namespace tq58n;

namespace {

class NoSleep final : public device::Sleeper {
public:
    void sleepMs(int) override {}
};

// Input: profile byte, DPI state byte, counts byte, 16 factory buttons of 4 bytes, memory.
constexpr std::size_t kHeader = 3 + 16 * 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    device::FeatureReport report{};
    std::copy_n(data, std::min(size, report.size()), report.begin());
    (void)device::decode::Identity(report);
    (void)device::decode::queryState(report);
    (void)device::decode::queryCounts(report);
    (void)device::decode::buttonDefault(report);
    const auto status = device::decode::readStatus(report);
    if (status.profile < 0 || status.profile >= config::layout::kProfileCount) __builtin_trap();

    if (size < kHeader) return 0;
    emulator::VirtualMouseConfig mouseConfig;
    mouseConfig.profileCount = data[2] & 7;
    mouseConfig.dpiLevelCount = data[2] >> 4;
    for (std::size_t b = 0; b < mouseConfig.factoryButtons.size(); ++b) {
        const std::uint8_t* bytes = data + 3 + 4 * b;
        mouseConfig.factoryButtons[b] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    auto mouse = std::make_shared<emulator::VirtualMouse>(mouseConfig);
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(mouseConfig.memoryKib) * 1024, 0);
    std::copy_n(data + kHeader, std::min(size - kHeader, memory.size()), memory.begin());
    (void)mouse->setMemory(memory);
    auto live = mouse->snapshot().live;
    live.profile = data[0];
    live.dpiState = data[1];
    mouse->setLive(live);

    emulator::VirtualHidBackend backend(false);
    backend.addMouse(mouse);
    NoSleep sleeper;
    device::DeviceLink link(backend, sleeper);
    device::Connection connection;
    device::Discovery discovery(link, connection, build::kMakerVendorId);
    device::CommandSet commands(link, connection);
    config::ModelStore model;
    config::UiEvents events;        // shows nothing
    config::UiQuestions questions;  // answers No
    device::ManualScheduler scheduler;
    config::ConfigurationSync sync(
        {commands, discovery, connection, model, events, questions, scheduler, sleeper, texts});
    if (sync.LoadConfiguration() != config::LoadOutcome::Loaded) return 0;
    const auto loaded = model.snapshot();
    const cli::MouseDescription description{connection.devicePath(), connection.identity()};
    (void)cli::configurationText(loaded, description, texts);
    (void)cli::configurationJson(loaded, description, texts).dump();
    return 0;
}
