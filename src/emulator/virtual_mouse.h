#pragma once
// The virtual mouse: the mouse's side of the wire, written from what the program relies on.
// It answers feature reports as the mouse's firmware does, keeps a configuration memory that
// wraps like the real part, sends its own notifications, can be made to misbehave on purpose,
// and logs every report in both directions.
//
// Thread-safe: every public member may be called from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "emulator/boot_loader.h"
#include "emulator/mouse_firmware.h"
#include "emulator/mouse_settings.h"
#include "emulator/traffic_log.h"
#include "emulator/wire_timing.h"

namespace tq58n::emulator {

// Memory and live status taken together, as a state file holds them.
struct MouseSnapshot {
    std::vector<std::uint8_t> memory;
    LiveState live;
    int firmwareVersion = 0;    // the running firmware's, after any upgrade
    bool inBootLoader = false;  // a firmware upgrade did not finish
};

class VirtualMouse {
public:
    // Values the answers cannot carry are clamped to a byte; an unknown memory size becomes
    // 8 KiB (checkConfig tells about them beforehand).
    explicit VirtualMouse(VirtualMouseConfig config = {});
    VirtualMouse(const VirtualMouse&) = delete;
    VirtualMouse& operator=(const VirtualMouse&) = delete;

    // Fixed for the mouse's lifetime; the firmware version is the one the mouse was made with.
    const VirtualMouseConfig& config() const { return firmware_.config(); }

    // The version the running firmware reports; programming new firmware changes it.
    int firmwareVersion() const;
    // Whether the mouse runs its boot loader (after the enter-ISP report, until Return User
    // Mode); the configuration commands get no answer then.
    bool inBootLoader() const;
    // Whether the mouse presents itself as its boot loader (USB 0x0C45:0x7300) instead of the
    // mouse. After the enter-ISP report the boot loader answers on the mouse's own interface; a
    // mouse powered up (plugged in) while its boot loader runs, because an upgrade did not
    // finish, comes up as the boot loader device, until Return User Mode starts its firmware.
    bool presentsBootLoader() const;
    // The mouse as a cut-off upgrade leaves it, plugged in again: in its boot loader, presented
    // as the boot loader device (a state file that was saved so).
    void powerUpInBootLoader();
    // The code the boot loader holds (the program memory) and its code option.
    std::vector<std::uint8_t> programMemory() const;
    firmware::CodeOption codeOption() const;

    // The wire, as seen from the interface 0 feature report: exactly 9 bytes with report id
    // 0. A request is answered by the next read; reads without a new request give the last
    // answer again, which is how the host polls for readiness. False while unplugged, for a
    // report of another size or id, or when a fault swallows the report.
    bool setFeature(std::span<const std::uint8_t> report);
    bool getFeature(std::span<std::uint8_t> report);

    bool plugged() const;
    // Unplugging drops a pending answer; memory and live status survive (the firmware keeps
    // them), and the staging area keeps its bytes.
    void unplug();
    void plug();
    // Told of every unplug and plug (also a fault's), on the thread that caused it and under the
    // mouse's lock: it must not call the mouse. Empty to stop.
    void setPlugListener(std::function<void(bool plugged)> listener);

    // Presses a button on the mouse: DPI and profile functions change the mouse and send the
    // status notification; tilt, virtual touch and launch send theirs. Returns the reports
    // sent (also given to the notification sink). Nothing happens while unplugged.
    std::vector<std::vector<std::uint8_t>> press(int button);

    // Receives every input report the mouse sends on its vendor collection, on the thread
    // that pressed the button. Once setNotificationSink returns, the previous sink is not
    // running and is never called again. A sink must not call press() or
    // setNotificationSink() itself.
    void setNotificationSink(std::function<void(std::span<const std::uint8_t>)> sink);

    // Memory, addresses wrapping at the memory size.
    std::vector<std::uint8_t> memory() const;
    // Replaces the whole memory; false (and nothing changed) when the size differs.
    bool setMemory(std::span<const std::uint8_t> bytes);
    std::uint8_t peek(std::uint32_t address) const;
    void poke(std::uint32_t address, std::uint8_t value);

    LiveState live() const;
    void setLive(const LiveState& state);
    MouseSnapshot snapshot() const;

    // Setting unplugAfterReports to 0 unplugs at once.
    void setFaults(const Faults& faults);
    Faults faults() const;

    // Timing on the wire (none by default). The transfer time is spent by the backend's
    // handles; the busy time is the mouse's own, judged by clock (the steady clock unless
    // replaced).
    void setTiming(const WireTiming& timing);
    WireTiming timing() const;
    void setClock(WireClock clock);

    TrafficLog& traffic() { return traffic_; }

private:
    void unplugLocked();
    void reportDoneLocked();
    // A report while the boot loader runs; false when it did not reach the chip.
    bool bootLoaderReportLocked(const firmware::bootloader::Frame& data);
    // The busy time after a configuration request: started, and still running.
    void startBusyTimeLocked();
    bool inBusyTimeLocked() const;

    TrafficLog traffic_;

    mutable std::mutex mutex_;  // guards everything below but firmware_.config()
    MouseFirmware firmware_;
    BootLoader bootLoader_;
    Faults faults_;
    device::FeatureReport answer_{};  // what the next read gives, busy reads aside
    int busyReadsLeft_ = 0;
    WireTiming timing_;
    WireClock clock_;
    std::chrono::steady_clock::time_point busyUntil_{};  // with a busy time: after a request
    bool plugged_ = true;
    bool bootLoaderDevice_ = false;  // presents the boot loader's USB identity
    std::function<void(bool)> plugListener_;

    std::mutex sinkMutex_;  // held while the sink runs
    std::function<void(std::span<const std::uint8_t>)> sink_;
};

}  // namespace tq58n::emulator
